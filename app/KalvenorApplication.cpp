#include "app/KalvenorApplication.h"

#include "widgets/Artwork.h"
#include "widgets/Fonts.h"
#include "widgets/Messages.h"
#include "widgets/ProgramStyle.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// What the start has freed (the parse of the font configuration, the icon's pictures) stays
// with the allocator; glibc hands the whole pages of it back to the system when asked.
void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

KalvenorApplication::KalvenorApplication(int &argc, char **argv)
    // The font configuration loads while the base class connects to the display.
    : QApplication(Fonts::LoadConfigurationMeanwhile(argc), argv)
{
    setApplicationName(QStringLiteral("Kalvenor Designer"));
    setApplicationDisplayName(QString());

    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    // Standard buttons and dialogs speak Czech through Qt's own translation.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);

    setStyle(new ProgramStyle);
    // The menu bar stays in the window, as the window's layout has it, on every desktop: no
    // global menu is offered, which also spares every start the desktop bus's answer to
    // whether a global menu is there.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    Fonts::RegisterFallbacks();
    setFont(Fonts::Tahoma(8));
}

bool KalvenorApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    Messages::RunCommand([&] { handled = QApplication::notify(receiver, event); });
    // The windows' icon is drawn in seven sizes (up to 256 pixels) for the window manager, work
    // that the first frame does not show: it is given once the first frame has been painted,
    // and then the memory the start no longer needs goes back to the system.
    if (m_iconPending && event->type() == QEvent::Paint) {
        m_iconPending = false;
        QTimer::singleShot(0, this, [] {
            setWindowIcon(Artwork::ApplicationIcon());
            ReleaseFreedMemory();
        });
    }
    return handled;
}
