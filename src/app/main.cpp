// Dravik: snowmelt runoff simulation and forecasting for mountain basins.
#include "common/Globals.h"
#include "common/gui/frmSplash.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/FileError.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/QtUi.h"
#include "platform/forms/ScreenQt.h"
#include "platform/printer/QtPrinter.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv)
{
    // A file size limit or a pipe's reader that leaves fails the write that meets it, with its
    // reason, and ends no window.
    dv::KeepWritesFromEndingTheProcess();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravik"));
    // The program ends when its main window closes, not when the last window of the moment
    // (a splash or a message box before the main window is shown) closes.
    app.setQuitOnLastWindowClosed(false);

    dv::QtUi qtUi;
    dv::setUi(&qtUi);
    dv::SyncScreenFromQt();
    dv::InstallPointerCursor();
    dv::QtPrinterList printers;
    dv::setPrinters(&printers);
    dv::frmNVK::SetSplashOpener(dv::ShowSplashWindow);

    // The start form: its load is the program's whole start-up.
    dv::frmNVK mainWindow;
    mainWindow.SetQuitWhenClosed(true);
    mainWindow.Load();
    if (!mainWindow.Loaded())
        return 0;  // the start-up ended the program (write test, splash exit, second copy)

    // The end of the session (log off, shut down, a termination signal) closes the main
    // window as its close handler does, so the window's position and the settings are kept;
    // an open dialog is ended first and its handler runs to its end. A log-out the desktop
    // lets the program answer asks about unsaved changes as File > Exit does; Cancel keeps
    // the session from ending.
    const auto endSession = [&mainWindow] { mainWindow.EndSession(); };
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [&mainWindow, endSession](QSessionManager& manager) {
                         // A value being typed in a grid is a change to ask about.
                         mainWindow.EndGridEdits();
                         if (dv::g::SavePending && manager.allowsInteraction()) {
                             const bool go = mainWindow.AskBeforeEnd();
                             manager.release();
                             if (!go) {
                                 manager.cancel();
                                 return;
                             }
                         }
                         dv::EndProgramFromOutside(endSession);
                     });
    const dv::TerminationSignals endBySignal(endSession);
    return app.exec();
}
