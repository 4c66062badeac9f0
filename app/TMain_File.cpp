// The file commands: New, Open, Save and Save As, and the design file behind them.
#include "app/TMain.h"

#include "app/FillListView.h"
#include "core/Config.h"
#include "core/DesignDocument.h"
#include "core/DesignFile.h"
#include "util/FileNames.h"
#include "util/KalvenorError.h"
#include "util/SafeWrite.h"
#include "widgets/ImageView.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

const QString DesignFilter = QStringLiteral("Soubory Kalvenor Art (*.KVA)");
const QString DesignSuffix = QStringLiteral("KVA");

// The file dialogs: Qt's own, so they look the same everywhere and speak Czech. The filter
// lists design files whatever the case of their extension, as Windows does.
QString RunFileDialog(QWidget *parent, QFileDialog::AcceptMode mode)
{
    const bool saving = mode == QFileDialog::AcceptSave;
    QFileDialog dialog(parent, saving ? QStringLiteral("Uložit jako") : QStringLiteral("Otevřít"));
    dialog.setObjectName(saving ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // GetSaveName asks before a file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    // A typed name that does not exist is handed on: Open then simply loads nothing.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilter(DesignFilter);
    dialog.setDefaultSuffix(DesignSuffix);
    dialog.setDirectory(Setup.DataPath);
    dialog.selectFile(QString());
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Oblast hledání:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Název souboru:"));
    dialog.setLabelText(QFileDialog::FileType,
                        saving ? QStringLiteral("Uložit jako typ:") : QStringLiteral("Soubory typu:"));
    dialog.setLabelText(QFileDialog::Accept, saving ? QStringLiteral("&Uložit") : QStringLiteral("&Otevřít"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Storno"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QString NativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The design file

bool TMain::KvrSave(const QString &FName, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // The picture goes beside the design under the same name with ".BMP"; a design file named
    // so would be replaced by its own picture.
    const QString pictureName = ChangeFileExt(FName, QStringLiteral(".BMP"));
    if (FName.isEmpty())
        return fail(QStringLiteral("Návrh nemá jméno souboru."));
    if (pictureName.compare(FName, Qt::CaseInsensitive) == 0)
        return fail(
            QStringLiteral("Soubor %1 by přepsal obrázek návrhu téhož jména.").arg(NativePath(FName)));

    // Nothing is written when the design file fails: both old files stay as they were.
    QString why;
    if (!DesignFile::Write(FName, m_document->record(), &why))
        return fail(why);

    // An existing picture whose name differs only in case is the one Windows would replace.
    const QString existingPicture = FindPathCaseInsensitive(pictureName);
    const QString pictureTarget = QFileInfo(existingPicture).isFile() ? existingPicture : pictureName;
    // The picture of this design, not of one before it.
    FinishDrawing();
    // The design file is written: from here on it is this window's version of the file.
    rememberDiskState(FName);
    if (!SafeWrite::WriteBitmap(pictureTarget, Pozadi->picture(), &why))
        return fail(why);
    return true;
}

QString TMain::KvrLoad(const QString &FName, QString *drawError, QString *reason)
{
    if (FName.isEmpty() || !FileExistsCaseInsensitive(FName)) {
        if (reason)
            *reason = QStringLiteral("Soubor %1 neexistuje.").arg(NativePath(FName));
        return QString();
    }
    const QString path = FindPathCaseInsensitive(FName);

    // The whole file is read before anything changes: a file that fails part-way leaves the
    // design in the window as it was.
    const std::optional<DesignRecord> design = DesignFile::Read(path, reason);
    if (!design)
        return QString();

    // The design is the file's now, even when a pattern cannot be drawn: the file must become
    // the current one, or the next Save would write this design over the previous file. The
    // opened design is the saved state of a new history.
    try {
        m_document->replace(*design);
    } catch (const KalvenorError &error) {
        if (!drawError)
            throw;
        *drawError = error.message();
    }
    return path;
}

// ---------------------------------------------------------------------------------------------
// Names and the state of the design

QString TMain::GetSaveName()
{
    QString name = RunFileDialog(this, QFileDialog::AcceptSave);
    if (name.isEmpty())
        return QString();
    // A file whose name differs only in case is the file Windows would replace.
    const QString existing = FindPathCaseInsensitive(name);
    if (!existing.isEmpty()) {
        const QFileInfo info(existing);
        if (info.isDir())
            return QString();
        name = NativePath(existing);
        // Yes overwrites another design: a reflex Enter answers No.
        if (!Messages::AskYesNo(this, QStringLiteral("Varování"),
                                QStringLiteral("Soubor již existuje!\nPřepsat soubor?"), QMessageBox::Warning,
                                QMessageBox::No))
            return QString();
        // The old file stays until the new one is complete: the save replaces it in one step.
        // A file that could not have been deleted cannot be replaced either.
        if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
            return QString();
    }
    return name;
}

bool TMain::saveBeforeReplacing()
{
    if (!NeedToSave())
        return true;
    if (!Messages::AskYesNo(this, QStringLiteral("Potvrzení"), QStringLiteral("Uložit aktuální návrh?"),
                            QMessageBox::Warning))
        return true;
    // The user asked for the design to be kept: a cancelled name or a failed save keeps it in
    // the window rather than throwing it away.
    return saveCurrentDesign(false);
}

bool TMain::saveCurrentDesign(bool confirm)
{
    // A name just chosen in the save dialog has had its own question about an existing file.
    const bool current = !Setup.LastFile.isEmpty();
    const QString name = current ? Setup.LastFile : GetSaveName();
    if (name.isEmpty() || (current && !mayOverwrite(name)))
        return false;
    QString reason;
    if (!KvrSave(name, &reason)) {
        showSaveFailure(name, reason);
        return false;
    }
    if (confirm)
        Messages::Show(this, QStringLiteral("Informace"),
                       QStringLiteral("Definice návrhu byla uložena do souboru.\n") + NativePath(name),
                       QMessageBox::Information);
    m_document->setSaved();
    SetFileCaption(name);
    rememberRecentFile(name);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The file on disk

namespace {

struct DiskState
{
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;
};

DiskState DiskStateOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {true, info.lastModified(), info.size()};
}

} // namespace

void TMain::rememberDiskState(const QString &path)
{
    const DiskState state = DiskStateOf(path);
    m_diskFile = QFileInfo(path).absoluteFilePath();
    m_diskModified = state.modified;
    m_diskSize = state.size;
}

bool TMain::mayOverwrite(const QString &path)
{
    const DiskState now = DiskStateOf(path);
    // A file that is gone, or the one this window last read or wrote, unchanged, is ours to write.
    if (!now.exists)
        return true;
    if (QFileInfo(path).absoluteFilePath() == m_diskFile && now.modified == m_diskModified
        && now.size == m_diskSize)
        return true;
    // Another program has written the file since: its work is not replaced without a word.
    return Messages::AskYesNo(this, QStringLiteral("Varování"),
                              QStringLiteral("Soubor %1 byl od otevření nebo uložení změněn jiným "
                                             "programem.\nPřesto jej přepsat?")
                                  .arg(NativePath(path)),
                              QMessageBox::Warning, QMessageBox::No);
}

void TMain::showSaveFailure(const QString &name, const QString &reason)
{
    // The box keeps its text; the reason goes to the log.
    qWarning().noquote() << reason;
    Messages::Show(this, QStringLiteral("Information"),
                   QStringLiteral("Chyba uložení do souboru.\n") + NativePath(name),
                   QMessageBox::Information);
}

void TMain::saveDesignTo(QString name, bool standardBox)
{
    QString reason;
    if (KvrSave(name, &reason)) {
        rememberRecentFile(name);
        const QString text = QStringLiteral("Definice návrhu byla uložena do souboru.\n") + NativePath(name);
        Messages::Show(this, standardBox ? QStringLiteral("Informace") : QStringLiteral("Information"), text,
                       QMessageBox::Information);
        m_document->setSaved();
    } else {
        showSaveFailure(name, reason);
        name.clear();
    }
    SetFileCaption(name);
}

void TMain::loadLastDesign()
{
    QString drawError, reason;
    const QString loaded = KvrLoad(Setup.LastFile, &drawError, &reason);
    if (loaded.isEmpty() && !Setup.LastFile.isEmpty())
        qWarning().noquote() << reason;
    // A last design that no longer loads is no longer the current file, so that a Save cannot
    // write over a file the window never showed.
    if (loaded.isEmpty())
        Setup.LastFile.clear();
    SetFileCaption(loaded);
    if (!drawError.isEmpty())
        throw KalvenorError(drawError);
}

void TMain::loadStartDesign(const QString &designFile)
{
    if (designFile.isEmpty()) {
        loadLastDesign();
        return;
    }
    QString drawError, why;
    const QString loaded = KvrLoad(designFile, &drawError, &why);
    if (loaded.isEmpty()) {
        qWarning().noquote() << why;
        // The design asked for is not there: the user hears why, and works on as usual.
        const QFileInfo info(designFile);
        const QString reason =
            !info.exists() ? QStringLiteral("Soubor neexistuje.")
            : info.isDir()
                ? QStringLiteral("Je to složka, ne soubor návrhu.")
                : QStringLiteral("Soubor nelze přečíst, nebo to není návrh programu Kalvenor Designer.");
        // Said over the window once it is up, with the last design already back in it.
        const QString text =
            QStringLiteral("Návrh nelze otevřít:\n%1\n\n%2").arg(NativePath(designFile), reason);
        QTimer::singleShot(0, this, [this, text] {
            Messages::Show(this, QStringLiteral("Varování"), text, QMessageBox::Warning);
        });
        loadLastDesign();
        return;
    }
    SetFileCaption(loaded);
    rememberRecentFile(loaded);
    if (!drawError.isEmpty())
        throw KalvenorError(drawError);
}

bool TMain::OpenDesignFile(const QString &path)
{
    QString drawError, reason;
    const QString loaded = KvrLoad(path, &drawError, &reason);
    // A file that does not open is left without a message; the reason goes to the log.
    if (loaded.isEmpty())
        qWarning().noquote() << reason;
    SetFileCaption(loaded);
    if (!loaded.isEmpty())
        rememberRecentFile(loaded);
    if (!drawError.isEmpty())
        throw KalvenorError(drawError);
    return !loaded.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// The commands

void TMain::Nov1Click()
{
    if (!saveBeforeReplacing())
        return;
    // No fills and no base colour, unchanged: the history starts again.
    m_document->replace(DesignRecord{});
    Setup.LastFile.clear();
    SetFileCaption(QString());
}

void TMain::Otevt1Click()
{
    if (!saveBeforeReplacing())
        return;
    const QString name = RunFileDialog(this, QFileDialog::AcceptOpen);
    if (name.isEmpty())
        return;
    OpenDesignFile(name);
}

bool TMain::openDesignFromOutside(const QString &name)
{
    // Said before anything is asked: there is nothing to open.
    if (!FileExistsCaseInsensitive(name)) {
        Messages::Show(this, QStringLiteral("Informace"),
                       QStringLiteral("Návrh %1 již neexistuje.").arg(NativePath(name)),
                       QMessageBox::Information);
        return false;
    }
    if (!saveBeforeReplacing())
        return false;
    if (OpenDesignFile(name))
        return true;
    Messages::Show(this, QStringLiteral("Informace"),
                   QStringLiteral("Soubor %1 nelze otevřít: není to čitelný návrh.").arg(NativePath(name)),
                   QMessageBox::Information);
    return false;
}

void TMain::Uloit1Click()
{
    saveCurrentDesign(true);
}

void TMain::Uloitjako1Click()
{
    const QString name = GetSaveName();
    if (name.isEmpty())
        return;
    saveDesignTo(name, false);
}

// ---------------------------------------------------------------------------------------------
// Recent designs

void TMain::rememberRecentFile(const QString &name)
{
    Setup.RecentFiles = WithRecentFile(Setup.RecentFiles, NativePath(QFileInfo(name).absoluteFilePath()));
    updateRecentMenu();
}

void TMain::updateRecentMenu()
{
    for (QAction *action : std::as_const(m_recentActions)) {
        m_fileMenu->removeAction(action);
        removeAction(action);
        delete action;
    }
    m_recentActions.clear();
    // Between the separator before "Konec" and "Konec", with a separator of their own.
    const QStringList &recent = Setup.RecentFiles;
    for (int i = 0; i < recent.size() && i < MaxRecentFiles; ++i) {
        const QString file = recent.at(i);
        QString name = QFileInfo(QDir::fromNativeSeparators(file)).fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), this);
        action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        action->setToolTip(file);
        action->setStatusTip(file);
        action->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)));
        Messages::ConnectCommand(action, &QAction::triggered, this, [this, file] { openRecentFile(file); });
        m_fileMenu->insertAction(Konec1, action);
        // The shortcuts work with the menu closed, as the window's own.
        addAction(action);
        m_recentActions.append(action);
    }
    if (!m_recentActions.isEmpty())
        m_recentActions.append(m_fileMenu->insertSeparator(Konec1));
}

void TMain::openRecentFile(const QString &file)
{
    if (!FileExistsCaseInsensitive(file)) {
        Setup.RecentFiles = WithoutRecentFile(Setup.RecentFiles, file);
        updateRecentMenu();
        Messages::Show(
            this, QStringLiteral("Informace"),
            QStringLiteral("Návrh %1 již neexistuje; ze seznamu posledních návrhů byl odebrán.").arg(file),
            QMessageBox::Information);
        return;
    }
    openDesignFromOutside(file);
}

// ---------------------------------------------------------------------------------------------
// Dropped design files

namespace {

// The one local design file a drag carries, or nothing: several files, other kinds of file
// and anything not on this machine are not taken.
QString DroppedDesign(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    const QString path = urls.constFirst().toLocalFile();
    if (QFileInfo(path).suffix().compare(DesignSuffix, Qt::CaseInsensitive) != 0)
        return QString();
    return NativePath(path);
}

} // namespace

void TMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedDesign(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMain::dragMoveEvent(QDragMoveEvent *event)
{
    if (!DroppedDesign(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMain::dropEvent(QDropEvent *event)
{
    const QString path = DroppedDesign(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The questions wait until the drop is over: the program the file came from is not kept
    // waiting for the answer.
    QTimer::singleShot(0, this,
                       [this, path] { Messages::RunCommand([this, path] { openDesignFromOutside(path); }); });
}
