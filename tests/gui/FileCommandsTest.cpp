// Keeping designs: Save, Save As, Open and New driven through the real file dialogs and
// message boxes, the files they leave on disk, and writes that fail.
#include "MainWindowFixture.h"

#include "core/DesignFile.h"
#include "support/HostPath.h"
#include "support/PeerProcess.h"
#include "util/AnsiText.h"
#include "widgets/ImageView.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

using ModalAnswer::Box;
using ModalAnswer::File;
using ModalAnswer::SeenBox;
using ModalAnswer::SeenFileDialog;
using namespace Qt::StringLiterals;

namespace {

const QString Prefix = QStringLiteral("ALDERMONT Kalvenor Designer - ");
const QString SavedText = QStringLiteral("Definice návrhu byla uložena do souboru.\n");
const QString FailedText = QStringLiteral("Chyba uložení do souboru.\n");

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What ImageMagick reads from a picture file: "BMP3 400x400" for a Windows bitmap with the
// usual header, or its complaint.
QString Identify(const QString &path)
{
    const PeerResult identify =
        RunPeer(QStringLiteral("identify"),
                {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), HostPath(path)}, 20000);
    if (!identify.finished)
        return QStringLiteral("identify did not finish");
    return QString::fromLocal8Bit(identify.output + identify.errors).trimmed();
}

// Bits per pixel as the bitmap header gives them.
int BmpBitCount(const QByteArray &bytes)
{
    return bytes.size() < 30 ? -1 : qFromLittleEndian<quint16>(bytes.constData() + 28);
}

const QByteArray OneRowFile =
    "KVR$DSN\r\n0005\r\n01\r\nSOUBOR\r\n00\r\n06\r\n3\r\n20\r\nHRUBE\r\n0\r\nx\r\ny\r\nKVR$DSN\r\n";

} // namespace

class FileCommandsFixture : public MainWindowFixture
{
protected:
    // A file of the data folder in the form the program names it (the file dialog's answer
    // made native), so that messages and settings compare as they are.
    QString data(const QString &name) const { return QDir::toNativeSeparators(folder.dataPath() + name); }

    // Runs a command whose modal windows `answers` answer in turn: an answer still waiting
    // afterwards fails the test, and so does any further window (then noted in `unexpected`).
    void run(void (TMain::*command)(), const QList<ModalAnswer::Answer> &answers, bool *unexpected = nullptr)
    {
        ModalAnswer::InTurn(answers);
        ModalAnswer::ExpectNoWindow(unexpected);
        (window.get()->*command)();
        QTest::qWait(20);
        ModalAnswer::ExpectAllAnswered();
        ASSERT_TRUE(ModalAnswer::NoModalOpen());
    }

    // The same, started from the menu entry as a user does: an error ends in the error box.
    void run(QAction *action, const QList<ModalAnswer::Answer> &answers, bool *unexpected = nullptr)
    {
        ModalAnswer::InTurn(answers);
        ModalAnswer::ExpectNoWindow(unexpected);
        action->trigger();
        QTest::qWait(20);
        ModalAnswer::ExpectAllAnswered();
        ASSERT_TRUE(ModalAnswer::NoModalOpen());
    }

    // A design of two fills, unsaved: opened with both shown, then the second hidden.
    void compose()
    {
        DesignInWindow::Open(*window, DesignRecord{4,
                                                   {Fill{QStringLiteral("VYPLN 01"),
                                                         1,
                                                         {QStringLiteral("2"), QStringLiteral("30"),
                                                          QStringLiteral("JEMNE"), QStringLiteral("0")}},
                                                    Fill{QStringLiteral("Hrubá ž"),
                                                         1,
                                                         {QStringLiteral("7"), QStringLiteral("10"),
                                                          QStringLiteral("HRUBE"), QStringLiteral("0")}}}});
        DesignInWindow::ClickEye(*window, 1);
        ASSERT_TRUE(window->NeedToSave());
    }

    QByteArray composedBytes() const
    {
        return "KVR$DSN\r\n0004\r\n02\r\nVYPLN 01\r\n01\r\n04\r\n2\r\n30\r\nJEMNE\r\n0\r\n"
               "Hrub\xE1 \x9E\r\n00\r\n04\r\n7\r\n10\r\nHRUBE\r\n0\r\nKVR$DSN\r\n";
    }

    QStringList captions() const { return DesignInWindow::Captions(*window); }

    // A design file saved earlier, with its picture, now the current file of the window.
    QString openExisting(const QString &name)
    {
        WriteBytes(data(name), OneRowFile);
        WriteBytes(data(QFileInfo(name).completeBaseName() + QStringLiteral(".BMP")), "old picture");
        window->SetFileCaption(window->KvrLoad(data(name)));
        return data(name);
    }
};

TEST_F(FileCommandsFixture, SaveOfANewDesignAsksForANameAndWritesBothFiles)
{
    start();
    compose();
    SeenFileDialog dialog;
    SeenBox box;
    run(&TMain::Uloit1Click, {File(QStringLiteral("vzor"), &dialog), Box(QMessageBox::Ok, &box)});

    // The dialog as it was prepared.
    ASSERT_TRUE(dialog.seen);
    EXPECT_FALSE(dialog.native);
    EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.title, QStringLiteral("Uložit jako"));
    EXPECT_EQ(dialog.directory, QDir(folder.dataPath()).absolutePath());
    EXPECT_EQ(dialog.fileName, QString());
    EXPECT_EQ(dialog.nameFilters, QStringList{QStringLiteral("Soubory Kalvenor Art (*.KVA)")});
    EXPECT_EQ(dialog.defaultSuffix, QStringLiteral("KVA"));

    // The typed name got the extension; the picture lies beside it, a 24-bit bitmap.
    const QString file = data(QStringLiteral("vzor.KVA"));
    EXPECT_EQ(ReadBytes(file), composedBytes());
    const QByteArray picture = ReadBytes(data(QStringLiteral("vzor.BMP")));
    EXPECT_EQ(Identify(data(QStringLiteral("vzor.BMP"))), QStringLiteral("BMP3 400x400"));
    EXPECT_EQ(BmpBitCount(picture), 24);
    EXPECT_EQ(QImage(data(QStringLiteral("vzor.BMP"))).convertToFormat(QImage::Format_RGB32),
              DesignInWindow::Control<ImageView>(*window, "Pozadi")
                  ->picture()
                  .convertToFormat(QImage::Format_RGB32));

    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.caption, QStringLiteral("Informace"));
    EXPECT_EQ(box.text, SavedText + file);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(::Setup.LastFile, file);
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("VZOR.KVA"));
    EXPECT_FALSE(window->NeedToSave());

    // Saved again: straight to the current file, no dialog, both files replaced.
    addRow(QStringLiteral("TŘETÍ"),
           {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("JEMNE"), QStringLiteral("0")});
    DesignInWindow::MakeChanged(*window);
    SeenBox second;
    run(&TMain::Uloit1Click, {Box(QMessageBox::Ok, &second)});
    EXPECT_EQ(second.text, SavedText + file);
    EXPECT_EQ(DesignFile::Read(file)->Rows.size(), 3);
    EXPECT_FALSE(window->NeedToSave());
    EXPECT_EQ(QDir(folder.dataPath()).entryList(QDir::Files).size(), 2);
}

TEST_F(FileCommandsFixture, CancelledSaveChangesNothing)
{
    start();
    compose();
    SeenBox box;
    for (void (TMain::*command)() : {&TMain::Uloit1Click, &TMain::Uloitjako1Click}) {
        run(command, {File(QString())}, &box.seen);
        EXPECT_FALSE(box.seen);
        EXPECT_TRUE(window->NeedToSave());
        EXPECT_EQ(::Setup.LastFile, QString());
        // No file, and the design unsaved: the title marks it.
        EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("*"));
        EXPECT_TRUE(QDir(folder.dataPath()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(FileCommandsFixture, SaveAsWithoutExtensionShowsTheInformationDialog)
{
    start();
    const QString current = openExisting(QStringLiteral("puvodni.KVA"));
    compose();
    SeenBox box;
    run(&TMain::Uloitjako1Click, {File(QStringLiteral("novy"), nullptr), Box(QMessageBox::Ok, &box)});
    const QString file = data(QStringLiteral("novy.KVA"));
    EXPECT_EQ(ReadBytes(file), composedBytes());
    EXPECT_EQ(BmpBitCount(ReadBytes(data(QStringLiteral("novy.BMP")))), 24);
    EXPECT_EQ(box.caption, QStringLiteral("Information"));
    EXPECT_EQ(box.text, SavedText + file);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(::Setup.LastFile, file);
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("NOVY.KVA"));
    EXPECT_FALSE(window->NeedToSave());
    // The previous file is left alone.
    EXPECT_EQ(ReadBytes(current), OneRowFile);
}

TEST_F(FileCommandsFixture, ReplacingAnExistingFileIsAskedFirst)
{
    start();
    compose();
    WriteBytes(data(QStringLiteral("stary.KVA")), "old design");
    WriteBytes(data(QStringLiteral("stary.BMP")), "old picture");

    // No: nothing written, nothing more shown.
    SeenBox question, after;
    run(&TMain::Uloitjako1Click, {File(QStringLiteral("stary")), Box(QMessageBox::No, &question)},
        &after.seen);
    EXPECT_EQ(question.caption, QStringLiteral("Varování"));
    EXPECT_EQ(question.text, QStringLiteral("Soubor již existuje!\nPřepsat soubor?"));
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // Yes overwrites the other design: Enter alone must not.
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    EXPECT_FALSE(after.seen);
    EXPECT_EQ(ReadBytes(data(QStringLiteral("stary.KVA"))), QByteArray("old design"));
    EXPECT_EQ(ReadBytes(data(QStringLiteral("stary.BMP"))), QByteArray("old picture"));
    EXPECT_TRUE(window->NeedToSave());
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("*"));

    // Yes: both files replaced.
    run(&TMain::Uloitjako1Click,
        {File(QStringLiteral("stary.KVA")), Box(QMessageBox::Yes), Box(QMessageBox::Ok, &after)});
    EXPECT_EQ(after.text, SavedText + data(QStringLiteral("stary.KVA")));
    EXPECT_EQ(ReadBytes(data(QStringLiteral("stary.KVA"))), composedBytes());
    EXPECT_EQ(BmpBitCount(ReadBytes(data(QStringLiteral("stary.BMP")))), 24);
    EXPECT_FALSE(window->NeedToSave());

    // A name that differs only in case is the same file, as on Windows: it is asked about and
    // replaced, and no second file appears.
    WriteBytes(data(QStringLiteral("Jiny.kva")), "other");
    SeenBox sameFile;
    run(&TMain::Uloitjako1Click,
        {File(QStringLiteral("jiny")), Box(QMessageBox::Yes, &sameFile), Box(QMessageBox::Ok)});
    EXPECT_EQ(sameFile.text, QStringLiteral("Soubor již existuje!\nPřepsat soubor?"));
    EXPECT_EQ(ReadBytes(data(QStringLiteral("Jiny.kva"))), composedBytes());
    // Listed, since Windows finds "jiny.KVA" too: the folder holds the one file in its own case.
    EXPECT_EQ(QDir(folder.dataPath()).entryList({QStringLiteral("jiny.kva")}, QDir::Files),
              QStringList{QStringLiteral("Jiny.kva")});
    EXPECT_EQ(::Setup.LastFile, data(QStringLiteral("Jiny.kva")));
}

// A failed save says so and leaves on disk either both old files as they were (the design file
// failed) or the new design file beside the old picture (the picture failed).
TEST_F(FileCommandsFixture, AFailedSaveLeavesTheOldFilesOrTheNewDesignBesideTheOldPictureAndSaysSo)
{
    start();

    // A folder where the picture should go: the design file is complete, the folder stays,
    // the save counts as failed.
    const QString current = openExisting(QStringLiteral("obraz.KVA"));
    ASSERT_TRUE(QFile::remove(data(QStringLiteral("obraz.BMP"))));
    ASSERT_TRUE(QDir().mkdir(data(QStringLiteral("obraz.BMP"))));
    compose();
    SeenBox box;
    run(&TMain::Uloit1Click, {Box(QMessageBox::Ok, &box)});
    EXPECT_EQ(box.caption, QStringLiteral("Information"));
    EXPECT_EQ(box.text, FailedText + current);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(ReadBytes(current), composedBytes());
    EXPECT_TRUE(QFileInfo(data(QStringLiteral("obraz.BMP"))).isDir());
    EXPECT_TRUE(window->NeedToSave());
    EXPECT_EQ(::Setup.LastFile, current);

    // A folder where the design file should go: the old picture beside it is untouched.
    const QString second = openExisting(QStringLiteral("slozka.KVA"));
    const QByteArray oldPicture = ReadBytes(data(QStringLiteral("slozka.BMP")));
    ASSERT_TRUE(QFile::remove(second));
    ASSERT_TRUE(QDir().mkdir(second));
    DesignInWindow::MakeChanged(*window);
    run(&TMain::Uloit1Click, {Box(QMessageBox::Ok, &box)});
    EXPECT_EQ(box.text, FailedText + second);
    EXPECT_TRUE(QFileInfo(second).isDir());
    EXPECT_EQ(ReadBytes(data(QStringLiteral("slozka.BMP"))), oldPicture);
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("SLOZKA.KVA*"));
    EXPECT_TRUE(window->NeedToSave());

    // A parent that is a regular file.
    WriteBytes(data(QStringLiteral("plain")), "just a file");
    run(&TMain::Uloitjako1Click, {File(QStringLiteral("plain/x")), Box(QMessageBox::Ok, &box)});
    EXPECT_EQ(box.text, FailedText + data(QStringLiteral("plain/x.KVA")));
    EXPECT_EQ(ReadBytes(data(QStringLiteral("plain"))), QByteArray("just a file"));
    EXPECT_EQ(::Setup.LastFile, second);

    // A design file named like its own picture is refused before anything is written.
    run(&TMain::Uloitjako1Click, {File(QStringLiteral("obrazek.bmp")), Box(QMessageBox::Ok, &box)});
    EXPECT_EQ(box.text, FailedText + data(QStringLiteral("obrazek.bmp")));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("obrazek.bmp"))));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("obrazek.BMP"))));

    // A typed name that is a folder in another case ends the command silently.
    ASSERT_TRUE(QDir().mkdir(data(QStringLiteral("Adresar.kva"))));
    box = SeenBox();
    run(&TMain::Uloitjako1Click, {File(QStringLiteral("adresar"))}, &box.seen);
    EXPECT_FALSE(box.seen);
    EXPECT_TRUE(window->NeedToSave());
    EXPECT_EQ(::Setup.LastFile, second);
}

// The reasons of the writers and the reader reach the caller: the box keeps its text, the
// reason names the file and the fault.
TEST_F(FileCommandsFixture, AFailedSaveOrOpenGivesItsReason)
{
    start();
    const QString current = openExisting(QStringLiteral("obraz.KVA"));
    const QString picture = data(QStringLiteral("obraz.BMP"));
    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_TRUE(QDir().mkdir(picture));
    QString reason;
    EXPECT_FALSE(window->KvrSave(current, &reason));
    EXPECT_TRUE(
        reason.startsWith(QStringLiteral("Soubor %1 nelze uložit: ").arg(QDir::toNativeSeparators(picture))))
        << reason.toStdString();

    const QString folderInstead = data(QStringLiteral("slozka.KVA"));
    ASSERT_TRUE(QDir().mkdir(folderInstead));
    EXPECT_FALSE(window->KvrSave(folderInstead, &reason));
    EXPECT_TRUE(reason.startsWith(
        QStringLiteral("Soubor %1 nelze uložit: ").arg(QDir::toNativeSeparators(folderInstead))))
        << reason.toStdString();
    EXPECT_FALSE(window->KvrSave(data(QStringLiteral("sam.bmp")), &reason));
    EXPECT_FALSE(reason.isEmpty());

    const DesignRecord before = window->document().record();
    WriteBytes(data(QStringLiteral("kratky.KVA")), "KVR$DSN\r\n0001\r\n03\r\nA\r\n01\r\n00\r\n");
    EXPECT_EQ(window->KvrLoad(data(QStringLiteral("kratky.KVA")), nullptr, &reason), QString());
    EXPECT_EQ(reason, QStringLiteral("Soubor %1 není návrh: řádek 8: soubor končí, kde má být stav výplně")
                          .arg(QDir::toNativeSeparators(data(QStringLiteral("kratky.KVA")))));
    EXPECT_EQ(window->document().record(), before);
    EXPECT_EQ(window->KvrLoad(data(QStringLiteral("zadny.KVA")), nullptr, &reason), QString());
    EXPECT_FALSE(reason.isEmpty());
}

// A disk with no room left (a tmpfs of the test's own): Save, and Save As onto the same name,
// keep the saved design and its picture byte for byte and say that the save failed.
TEST_F(FileCommandsFixture, SavesOntoAFullDiskKeepTheSavedDesignAndSaySo)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the full disk is a tmpfs: not on this system";
#else
    start();
    const QString disk = data(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QByteArray mountPoint = QFile::encodeName(disk);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): full-disk case not run";
    struct Unmount
    {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    const QString current = data(QStringLiteral("disk/vzor.KVA"));
    const QString picture = data(QStringLiteral("disk/vzor.BMP"));
    WriteBytes(current, OneRowFile);
    WriteBytes(picture, "old picture");
    window->SetFileCaption(window->KvrLoad(current));
    const int fd = ::open(QFile::encodeName(data(QStringLiteral("disk/filler"))).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray chunk(4096, 'x');
    while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0) {
    }
    ::close(fd);

    compose();
    SeenBox box;
    run(&TMain::Uloit1Click, {Box(QMessageBox::Ok, &box)});
    EXPECT_EQ(box.text, FailedText + current);
    EXPECT_EQ(ReadBytes(current), OneRowFile);
    EXPECT_EQ(ReadBytes(picture), QByteArray("old picture"));
    EXPECT_TRUE(window->NeedToSave());

    box = SeenBox();
    run(&TMain::Uloitjako1Click,
        {File(QStringLiteral("disk/vzor.KVA")), Box(QMessageBox::Yes), Box(QMessageBox::Ok, &box)});
    EXPECT_EQ(box.text, FailedText + current);
    EXPECT_EQ(ReadBytes(current), OneRowFile);
    EXPECT_EQ(ReadBytes(picture), QByteArray("old picture"));
    EXPECT_TRUE(window->NeedToSave());
    EXPECT_EQ(
        QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("filler"), QStringLiteral("vzor.BMP"), QStringLiteral("vzor.KVA")}));
#endif
}

TEST_F(FileCommandsFixture, OpenLoadsOnlyWholeDesigns)
{
    start();
    compose();
    // The hidden fill shown again: back to the design as opened.
    window->undoChange();
    ASSERT_FALSE(window->NeedToSave());
    const QStringList before = captions();

    // A typed name that does not exist, and files that are no designs or end too soon.
    WriteBytes(data(QStringLiteral("text.KVA")), "hello\r\nworld\r\n");
    WriteBytes(data(QStringLiteral("kratky.KVA")), "KVR$DSN\r\n0001\r\n02\r\nA\r\n01\r\n00\r\nB\r\nzz\r\n");
    for (const QString &name : {QStringLiteral("neni"), QStringLiteral("text"), QStringLiteral("kratky")}) {
        SCOPED_TRACE(name.toStdString());
        SeenFileDialog dialog;
        SeenBox box;
        run(&TMain::Otevt1Click, {File(name, &dialog)}, &box.seen);
        EXPECT_EQ(dialog.title, QStringLiteral("Otevřít"));
        EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.directory, QDir(folder.dataPath()).absolutePath());
        EXPECT_EQ(dialog.nameFilters, QStringList{QStringLiteral("Soubory Kalvenor Art (*.KVA)")});
        EXPECT_FALSE(box.seen);
        EXPECT_EQ(captions(), before);
        EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, 4);
        EXPECT_EQ(::Setup.LastFile, QString());
        EXPECT_EQ(shownTitle(), Prefix);
    }

    // A whole design replaces the window's, six sub-items and all, whatever the case of the
    // typed name.
    WriteBytes(data(QStringLiteral("Dobry.kva")), OneRowFile);
    run(&TMain::Otevt1Click, {File(QStringLiteral("dobry"))});
    EXPECT_EQ(captions(), QStringList{QStringLiteral("SOUBOR")});
    EXPECT_EQ(window->document().fill(0).SubItems.size(), 6);
    EXPECT_EQ(window->document().fill(0).StateIndex, 0);
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, 5);
    EXPECT_EQ(::Setup.LastFile, data(QStringLiteral("Dobry.kva")));
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("DOBRY.KVA"));
    EXPECT_FALSE(window->NeedToSave());

    // Saved back, the file is what it was.
    run(&TMain::Uloit1Click, {Box(QMessageBox::Ok)});
    EXPECT_EQ(ReadBytes(data(QStringLiteral("Dobry.kva"))), OneRowFile);
}

TEST_F(FileCommandsFixture, OpenWithUnsavedChangesAsksFirst)
{
    start();
    WriteBytes(data(QStringLiteral("dalsi.KVA")), OneRowFile);

    // No: the changes go, the file comes.
    compose();
    SeenBox question;
    run(&TMain::Otevt1Click, {Box(QMessageBox::No, &question), File(QStringLiteral("dalsi"))});
    EXPECT_EQ(question.caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(question.text, QStringLiteral("Uložit aktuální návrh?"));
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("SOUBOR")});
    EXPECT_FALSE(window->NeedToSave());

    // No, then the open dialog cancelled: the design stays as it is, still unsaved.
    compose();
    run(&TMain::Otevt1Click, {Box(QMessageBox::No), File(QString())});
    EXPECT_EQ(captions().size(), 2);
    EXPECT_TRUE(window->NeedToSave());

    // Yes: saved to the current file first, then the other file is loaded.
    run(&TMain::Otevt1Click, {Box(QMessageBox::Yes), File(QStringLiteral("dalsi"))});
    EXPECT_EQ(ReadBytes(data(QStringLiteral("dalsi.KVA"))), composedBytes());
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("VYPLN 01"), QStringLiteral("Hrubá ž")}));
    EXPECT_FALSE(window->NeedToSave());

    // Yes on a design never saved, the save dialog cancelled: nothing is thrown away and the
    // open dialog does not come.
    window->SetFileCaption(QString());
    ::Setup.LastFile.clear();
    DesignInWindow::MakeChanged(*window);
    SeenFileDialog saveDialog, openDialog;
    run(&TMain::Otevt1Click, {Box(QMessageBox::Yes), File(QString(), &saveDialog)}, &openDialog.seen);
    EXPECT_EQ(saveDialog.acceptMode, QFileDialog::AcceptSave);
    EXPECT_FALSE(openDialog.seen);
    EXPECT_TRUE(window->NeedToSave());
    EXPECT_EQ(captions().size(), 2);
}

TEST_F(FileCommandsFixture, NewClearsTheDesignAfterAskingAboutUnsavedChanges)
{
    start();
    const QString current = openExisting(QStringLiteral("soubor.KVA"));

    // Nothing unsaved: no question.
    SeenBox question;
    run(&TMain::Nov1Click, {}, &question.seen);
    EXPECT_FALSE(question.seen);
    EXPECT_EQ(window->document().fillCount(), 0);
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, -1);
    EXPECT_TRUE(DesignInWindow::Control<QLineEdit>(*window, "EdPantone")->text().isEmpty());
    EXPECT_EQ(::Setup.LastFile, QString());
    EXPECT_EQ(shownTitle(), Prefix);

    // No: discarded.
    compose();
    run(&TMain::Nov1Click, {Box(QMessageBox::No, &question)});
    EXPECT_EQ(question.text, QStringLiteral("Uložit aktuální návrh?"));
    EXPECT_EQ(question.caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(window->document().fillCount(), 0);
    EXPECT_FALSE(window->NeedToSave());
    EXPECT_EQ(ReadBytes(current), OneRowFile);

    // Yes on a design never saved: the save dialog, the file written (nothing reported), then
    // the design cleared.
    compose();
    SeenBox report;
    run(&TMain::Nov1Click, {Box(QMessageBox::Yes), File(QStringLiteral("zachrana"))}, &report.seen);
    EXPECT_FALSE(report.seen);
    EXPECT_EQ(ReadBytes(data(QStringLiteral("zachrana.KVA"))), composedBytes());
    EXPECT_EQ(window->document().fillCount(), 0);
    EXPECT_EQ(::Setup.LastFile, QString());
    EXPECT_EQ(shownTitle(), Prefix);
    EXPECT_FALSE(window->NeedToSave());

    // Yes with a save that fails: the failure is shown and the design stays.
    compose();
    WriteBytes(data(QStringLiteral("plain")), "file");
    run(&TMain::Nov1Click,
        {Box(QMessageBox::Yes), File(QStringLiteral("plain/x")), Box(QMessageBox::Ok, &report)});
    EXPECT_EQ(report.text, FailedText + data(QStringLiteral("plain/x.KVA")));
    EXPECT_EQ(captions().size(), 2);
    EXPECT_TRUE(window->NeedToSave());
}

TEST_F(FileCommandsFixture, TheLastDesignComesBackAtStartUp)
{
    const QString file = data(QStringLiteral("posledni.KVA"));
    WriteBytes(file, OneRowFile);
    // The settings file is Windows-1250: under Wine the folder is a Czech path.
    writeIni("[FILES]\r\nLastFile=" + ToAnsi(file) + "\r\n");
    start();
    EXPECT_EQ(captions(), QStringList{QStringLiteral("SOUBOR")});
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, 5);
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("POSLEDNI.KVA"));
    EXPECT_FALSE(window->NeedToSave());
    window->close();

    // A last file that no longer loads is not the current file: a Save must ask for a name.
    WriteBytes(file, "KVR$DSN\r\nnonsense\r\n");
    start();
    EXPECT_EQ(window->document().fillCount(), 0);
    EXPECT_EQ(::Setup.LastFile, QString());
    EXPECT_EQ(shownTitle(), Prefix);
    SeenFileDialog dialog;
    run(&TMain::Uloit1Click, {File(QString(), &dialog)});
    EXPECT_TRUE(dialog.seen);
    EXPECT_EQ(ReadBytes(file), QByteArray("KVR$DSN\r\nnonsense\r\n"));
}

TEST_F(FileCommandsFixture, APatternThatCannotBeDrawnDoesNotUndoTheOpen)
{
    start();
    WriteBytes(folder.patternFolder() + QStringLiteral("/VADNY.bmp"), "BM this is no bitmap");
    WriteBytes(data(QStringLiteral("vadny.KVA")),
               "KVR$DSN\r\n0001\r\n01\r\nV\r\n01\r\n04\r\n1\r\n50\r\nVADNY\r\n0\r\nKVR$DSN\r\n");
    SeenBox error;
    run(DesignInWindow::Control<QAction>(*window, "Otevt1"),
        {File(QStringLiteral("vadny")), Box(QMessageBox::Ok, &error)});
    EXPECT_TRUE(error.seen);
    EXPECT_EQ(error.caption, QStringLiteral("Kalvenor Designer"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("V")});
    EXPECT_EQ(::Setup.LastFile, data(QStringLiteral("vadny.KVA")));
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("VADNY.KVA"));
}

TEST_F(FileCommandsFixture, TheDialogsListDesignFilesWhateverTheCaseOfTheirExtension)
{
    start();
    for (const QString &name : {QStringLiteral("a.KVA"), QStringLiteral("b.kva"), QStringLiteral("c.txt")})
        WriteBytes(data(name), OneRowFile);
    QStringList listed;
    ModalAnswer::WithNext<QFileDialog>([&listed](QFileDialog *dialog) {
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        if (view) {
            (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 3000);
            for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
                listed.append(view->model()->index(i, 0, view->rootIndex()).data().toString());
        }
        dialog->reject();
    });
    window->Otevt1Click();
    ModalAnswer::ExpectAllAnswered();
    listed.sort();
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("a.KVA"), QStringLiteral("b.kva"), QStringLiteral("vzory")}));
}

TEST_F(FileCommandsFixture, CommandsHaveTheirMenuEntriesShortcutsAndHints)
{
    start();
    const struct
    {
        QAction *action;
        const char *text, *hint, *shortcut;
    } cases[] = {
        {DesignInWindow::Control<QAction>(*window, "Nov1"), "&Nový", "Nový návrh", "Ctrl+N"},
        {DesignInWindow::Control<QAction>(*window, "Otevt1"), "&Otevřít", "Otevřít soubor", "Ctrl+O"},
        {DesignInWindow::Control<QAction>(*window, "Uloit1"), "&Uložit", "Uložit soubor", "Ctrl+S"},
        {DesignInWindow::Control<QAction>(*window, "Uloitjako1"), "Uložit jako...", "Uložit jako", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.action->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(c.action->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut)));
    }

    // Ctrl+S from the keyboard saves.
    compose();
    ModalAnswer::InTurn({File(QStringLiteral("klavesou")), Box(QMessageBox::Ok)});
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(20);
    ModalAnswer::ExpectAllAnswered();
    EXPECT_TRUE(QFileInfo::exists(data(QStringLiteral("klavesou.KVA"))));
}

// ---------------------------------------------------------------------------------------------
// The title, the quit question, recent designs, dropped files and files changed on disk

namespace {

QStringList MenuEntries(const QMenu *menu)
{
    QStringList items;
    for (QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : a->text() + QLatin1Char('|') + a->shortcut().toString());
    return items;
}

const QStringList FileMenuHead = {QStringLiteral("&Nový|Ctrl+N"),
                                  QStringLiteral("&Otevřít|Ctrl+O"),
                                  QStringLiteral("&Uložit|Ctrl+S"),
                                  QStringLiteral("Uložit jako...|"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Tisk|Ctrl+P"),
                                  QStringLiteral("Odeslat poptávku|"),
                                  QStringLiteral("-")};

// Drops `urls` onto the window as a file manager would; true when the drag was taken.
bool DropFiles(TMain *window, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

} // namespace

TEST_F(FileCommandsFixture, TitleMarksUnsavedChangesAfterTheFileName)
{
    start();
    openExisting(QStringLiteral("vzor.KVA"));
    addRow(QStringLiteral("DRUHA"), {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("VZOR.KVA"));
    EXPECT_EQ(window->windowTitle(), Prefix + QStringLiteral("VZOR.KVA[*]"));

    DesignInWindow::Select(*window, 0);
    DesignInWindow::Control<QAction>(*window, "MoveDownAction")->trigger();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("VZOR.KVA*"));
    DesignInWindow::Control<QAction>(*window, "UndoAction")->trigger();
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("VZOR.KVA"));
    DesignInWindow::Control<QAction>(*window, "RedoAction")->trigger();
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("VZOR.KVA*"));
    run(&TMain::Uloit1Click, {Box(QMessageBox::Ok)});
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("VZOR.KVA"));
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(FileCommandsFixture, UlozitInTheQuitQuestionSavesThenQuitsAndNothingElseQuits)
{
    const struct
    {
        const char *name;
        bool hasFile;      // the design has a current file
        bool blockFile;    // a folder stands where the file goes
        bool cancelDialog; // the save dialog is cancelled
        bool quits;
    } cases[] = {
        {"saved to its file", true, false, false, true},
        {"saved under a new name", false, false, false, true},
        {"save dialog cancelled", false, false, true, false},
        {"write failed", true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        QString file = data(QStringLiteral("nove.KVA"));
        if (c.hasFile)
            file = openExisting(QStringLiteral("vzor.KVA"));
        compose();
        if (c.blockFile) {
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QDir().mkdir(file));
        }
        SeenBox quit;
        QList<ModalAnswer::Answer> answers{Box(QMessageBox::Save, &quit)};
        if (!c.hasFile)
            answers.append(File(c.cancelDialog ? QString() : QStringLiteral("nove")));
        if (c.blockFile)
            answers.append(Box(QMessageBox::Ok));
        run(DesignInWindow::Control<QAction>(*window, "Konec1"), answers);
        ASSERT_TRUE(quit.seen);
        EXPECT_EQ(quit.buttons, QMessageBox::Save | QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(window->isVisible(), !c.quits);
        if (c.quits) {
            EXPECT_EQ(ReadBytes(file), composedBytes());
            // A save makes the close a clean one: the settings are written, the file is the last.
            const QString ini = FromAnsi(folder.readFile(QStringLiteral("kalvenor-designer.INI")));
            EXPECT_TRUE(ini.contains(QStringLiteral("[RECENT]\r\nFile1=") + file + QStringLiteral("\r\n")))
                << ini.toStdString();
        } else {
            EXPECT_TRUE(window->NeedToSave());
            EXPECT_EQ(window->document().fillCount(), 2);
        }
        if (window->NeedToSave())
            ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
        window->close();
        window.reset();
        QFile::remove(folder.filePath(QStringLiteral("kalvenor-designer.INI")));
        if (c.blockFile)
            QDir().rmdir(file);
    }
}

TEST_F(FileCommandsFixture, RecentDesignsAreListedKeptAndReopened)
{
    start();
    EXPECT_EQ(MenuEntries(window->menuBar()->actions()[0]->menu()),
              FileMenuHead + QStringList{QStringLiteral("Konec|")});
    // Nine designs opened one after the other: the last eight, the newest first. The names are
    // typed into the dialog, which opens in the data folder (typed key by key, a whole path
    // would hold the letters of the Czech user's folder, which no key of the test types).
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("n%1.KVA").arg(i);
        WriteBytes(data(name), OneRowFile);
        run(DesignInWindow::Control<QAction>(*window, "Otevt1"), {File(name)});
    }
    const QString a = data(QStringLiteral("a & b.KVA"));
    WriteBytes(a, OneRowFile);
    run(DesignInWindow::Control<QAction>(*window, "Otevt1"), {File(QStringLiteral("a & b.KVA"))});
    compose();
    run(DesignInWindow::Control<QAction>(*window, "Uloitjako1"),
        {File(QStringLiteral("ulozeny")), Box(QMessageBox::Ok)});
    QStringList expected = FileMenuHead;
    expected << QStringLiteral("&1 ulozeny.KVA|Alt+1") << QStringLiteral("&2 a && b.KVA|Alt+2");
    for (int i = 9; i >= 4; --i)
        expected << QStringLiteral("&%1 n%2.KVA|Alt+%1").arg(12 - i).arg(i);
    expected << QStringLiteral("-") << QStringLiteral("Konec|");
    QMenu *fileMenu = window->menuBar()->actions()[0]->menu();
    EXPECT_EQ(MenuEntries(fileMenu), expected);

    // A clean close keeps them in a section of their own; the next start lists them again.
    window->close();
    const QString ini = FromAnsi(folder.readFile(QStringLiteral("kalvenor-designer.INI")));
    EXPECT_TRUE(ini.contains(QStringLiteral("[RECENT]\r\nFile1=") + data(QStringLiteral("ulozeny.KVA"))
                             + QStringLiteral("\r\nFile2=") + a + QStringLiteral("\r\n")))
        << ini.toStdString();
    window.reset();
    start();
    fileMenu = window->menuBar()->actions()[0]->menu();
    EXPECT_EQ(MenuEntries(fileMenu), expected);

    // A design that is gone is said so and dropped; the one there opens, asking about unsaved
    // work first.
    ASSERT_TRUE(QFile::remove(a));
    SeenBox gone;
    run(window->findChild<QAction *>(QStringLiteral("RecentFile2")), {Box(QMessageBox::Ok, &gone)});
    EXPECT_EQ(gone.caption, QStringLiteral("Informace"));
    EXPECT_TRUE(gone.text.startsWith(QStringLiteral("Návrh ") + a + QStringLiteral(" již neexistuje")))
        << gone.text.toStdString();
    EXPECT_FALSE(MenuEntries(fileMenu).contains(QStringLiteral("&2 a && b.KVA|Alt+2")));
    EXPECT_EQ(MenuEntries(fileMenu).at(FileMenuHead.size() + 1), QStringLiteral("&2 n9.KVA|Alt+2"));

    DesignInWindow::MakeChanged(*window);
    SeenBox ask;
    run(window->findChild<QAction *>(QStringLiteral("RecentFile2")), {Box(QMessageBox::No, &ask)});
    EXPECT_EQ(ask.text, QStringLiteral("Uložit aktuální návrh?"));
    EXPECT_EQ(::Setup.LastFile, data(QStringLiteral("n9.KVA")));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("SOUBOR")});
    EXPECT_FALSE(window->NeedToSave());
    EXPECT_EQ(MenuEntries(fileMenu).at(FileMenuHead.size()), QStringLiteral("&1 n9.KVA|Alt+1"));
}

TEST_F(FileCommandsFixture, ADroppedDesignOpensAsOpenDoes)
{
    start();
    const QString dropped = data(QStringLiteral("pretazeny.kva"));
    WriteBytes(dropped, OneRowFile);
    WriteBytes(data(QStringLiteral("obrazek.BMP")), "x");
    // Only one local design file is taken.
    EXPECT_FALSE(DropFiles(window.get(), {QUrl::fromLocalFile(data(QStringLiteral("obrazek.BMP")))}));
    EXPECT_FALSE(DropFiles(window.get(), {QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(dropped)}));
    EXPECT_FALSE(DropFiles(window.get(), {QUrl(QStringLiteral("https://example.com/a.KVA"))}));

    compose();
    SeenBox ask;
    ModalAnswer::InTurn({Box(QMessageBox::No, &ask)});
    ASSERT_TRUE(DropFiles(window.get(), {QUrl::fromLocalFile(dropped)}));
    EXPECT_FALSE(ask.seen) << "asked while the drop was still going on";
    QTest::qWait(50);
    EXPECT_EQ(ask.text, QStringLiteral("Uložit aktuální návrh?"));
    EXPECT_EQ(::Setup.LastFile, dropped);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("SOUBOR")});
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("PRETAZENY.KVA"));

    // A dropped file that is no design is said so, and the design stays.
    const QString broken = data(QStringLiteral("vadny.KVA"));
    WriteBytes(broken, "not a design");
    SeenBox refused;
    ModalAnswer::InTurn({Box(QMessageBox::Ok, &refused)});
    ASSERT_TRUE(DropFiles(window.get(), {QUrl::fromLocalFile(broken)}));
    QTest::qWait(50);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("není to čitelný návrh"))) << refused.text.toStdString();
    EXPECT_EQ(::Setup.LastFile, dropped);
}

TEST_F(FileCommandsFixture, SaveAsksBeforeReplacingAFileChangedOnDisk)
{
    start();
    const QString file = openExisting(QStringLiteral("sdileny.KVA"));
    compose();
    // Another program writes the file after it was opened.
    QTest::qWait(20);
    const QByteArray theirs = "KVR$DSN\r\nFFFFFFFF\r\n00\r\nKVR$DSN\r\n";
    WriteBytes(file, theirs);

    SeenBox ask;
    run(&TMain::Uloit1Click, {Box(QMessageBox::No, &ask)});
    EXPECT_EQ(ask.caption, QStringLiteral("Varování"));
    EXPECT_EQ(ask.text, QStringLiteral("Soubor %1 byl od otevření nebo uložení změněn jiným programem.\n"
                                       "Přesto jej přepsat?")
                            .arg(file));
    EXPECT_EQ(ask.defaultButton, QMessageBox::No);
    EXPECT_EQ(ReadBytes(file), theirs);
    EXPECT_TRUE(window->NeedToSave());

    run(&TMain::Uloit1Click, {Box(QMessageBox::Yes), Box(QMessageBox::Ok)});
    EXPECT_EQ(ReadBytes(file), composedBytes());
    EXPECT_FALSE(window->NeedToSave());

    // Saved by this window: the next Save asks nothing.
    DesignInWindow::MakeChanged(*window);
    SeenBox saved;
    run(&TMain::Uloit1Click, {Box(QMessageBox::Ok, &saved)});
    EXPECT_EQ(saved.caption, QStringLiteral("Informace"));
}
