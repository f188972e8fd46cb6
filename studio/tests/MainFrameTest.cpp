// The main frame after a start-up: its menus, tool bar, status panes and
// bars, its command rules at work, its services (motor import, the network
// tool, the traffic box, F9) and its small dialogs; closing writes the
// settings file.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "platform/ipc/Event.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "platform/serial/PseudoTerminal.h"
#include "studio/Resource.h"
#include "studio/app/AboutDlg.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/PasswordDlg.h"
#include "studio/app/SystemInfoDlg.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalKind;
using framework::ModalScript;

namespace {

QString PaneText(CMainFrame& frame, UINT nID) {
    return frame.m_wndStatusBar.GetPaneText(frame.m_wndStatusBar.CommandToIndex(nID));
}

bool Enabled(CMainFrame& frame, UINT nID) {
    frame.UpdateCmdUI();
    return frame.GetCommandAction(nID)->isEnabled();
}

// The text a bar draws in an image of its text's room: the columns its ink
// spans, and how many of the ink's pixels are not of the text's colour
// (drawn on a light grey, the text's edges blend into it). The room's first
// column is the bar's background, which may shade from row to row.
struct Ink {
    int left = -1;
    int right = -1;
    int otherPixels = 0;
};

Ink InkOf(const QImage& image, const QColor& colour) {
    Ink ink;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            const QColor background = image.pixelColor(0, y);
            if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                    std::abs(pixel.blue() - background.blue()) <
                48)
                continue;
            if (ink.left < 0) ink.left = x;
            ink.right = x;
            // Blended with grey, the text's colour is still the pixel's
            // strongest part by far.
            const int towards =
                std::min({colour.red() ? pixel.red() - pixel.blue() : pixel.blue() - pixel.red(),
                          colour.red() ? pixel.red() - pixel.green() : pixel.blue() - pixel.green()});
            if (towards < 24 && pixel.lightness() < 200) ++ink.otherPixels;
        }
    return ink;
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;
    std::unique_ptr<ModalScript> script;

    fs::path Motors() const { return platform::places::homeDir() / "Motors"; }

    // Imports `file` answering the file dialog and the questions in `answers`.
    void Import(const fs::path& file, std::initializer_list<int> answers = {}) {
        ModalScript local;
        local.answerFileDialog(QString::fromStdString(file.string()));
        for (const int answer : answers) local.answerMessageBox(answer);
        frame->OnCommand(ID_IMPORT_MOTOR);
        QVERIFY(local.unexpected().empty());
        QCOMPARE(local.pendingAnswers(), std::size_t{0});
    }

private slots:
    void initTestCase() {
        script = std::make_unique<ModalScript>();
        QVERIFY(studiotest::StartStudio(app, *script, studiotest::ChooseVersion(326)));
        QVERIFY(script->unexpected().empty());
        script.reset();
        frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        QVERIFY(frame);
    }

    void menusToolBarAndPanes() {
        QStringList titles;
        for (QAction* popup : frame->menuBar()->actions()) titles << popup->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Run", "&Communication", "&Tools",
                                      "&Maintenance", "&Window", "&Help"}));
        QCOMPARE(frame->windowTitle(), QString("KivoStudio"));
        QVERIFY(frame->isMaximized());

        QCOMPARE(frame->m_wndToolBar.GetCount(), 37);
        QCOMPARE(frame->m_wndToolBar.GetItemID(0), ID_STOP);
        QCOMPARE(frame->m_wndToolBar.GetItemID(36), ID_RESET_DRIVE);

        const UINT panes[] = {ID_SEPARATOR,       ID_INDICATOR_AXIS,   ID_INDICATOR_RUN,
                              ID_INDICATOR_RESET, ID_INDICATOR_ONLINE, ID_INDICATOR_SERVO};
        for (int i = 0; i < int(std::size(panes)); ++i)
            QCOMPARE(frame->m_wndStatusBar.GetItemID(i), panes[i]);
        UINT nID = 0, style = 0;
        int width = 0;
        frame->m_wndStatusBar.GetPaneInfo(1, nID, style, width);
        QCOMPARE(width, 85);
        frame->UpdateCmdUI();
        QCOMPARE(PaneText(*frame, ID_INDICATOR_AXIS), QString("Axis-0"));
        QCOMPARE(PaneText(*frame, ID_INDICATOR_ONLINE), QString("Off-line"));
        QCOMPARE(frame->m_strOnlineText, QString("Off-line"));
        QVERIFY(!frame->m_wndStatusBar.GetPaneIcon(frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ONLINE))
                     .isNull());
        QVERIFY(frame->m_wndStatusBar.GetPaneIcon(frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_SERVO))
                    .isNull());
        // Asked again on the next idle turn, the pane keeps the very same
        // icon, so it is not drawn again.
        const qint64 onlineIcon =
            frame->m_wndStatusBar.GetPaneIcon(frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ONLINE))
                .cacheKey();
        frame->UpdateCmdUI();
        QCOMPARE(frame->m_wndStatusBar.GetPaneIcon(frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ONLINE))
                     .cacheKey(),
                 onlineIcon);

        // The three status bars exist, docked at the top and hidden; the
        // terminal windows and the chart window exist hidden.
        for (CStatusDialogBar* bar :
             {&frame->m_wndEmergencyBar, &frame->m_wndStoreBar, &frame->m_wndAlarmBar}) {
            QCOMPARE(bar->GetDockingFrame(), frame);
            QVERIFY(!bar->IsVisible());
            QVERIFY(bar->GetDlgItem(IDC_STATUS_BAR_TEXT));
        }
        QVERIFY(!frame->m_dlgTerminal.isVisible());
        QVERIFY(!frame->m_qfServer.isVisible());
        QVERIFY(frame->m_pChartsFrame);
        QVERIFY(!frame->m_pChartsFrame->isVisible());
        QVERIFY(frame->m_pChartsView);
        QCOMPARE(frame->m_pChartsFrame->GetWindowTag(), QString("Chart"));
        QVERIFY(frame->m_bInsertMode);
    }

    // The one-line bars span the client area, on a window wider than their
    // template too, and draw their whole text centred in their colour from
    // the moment they are shown: the store status as the drive reports it,
    // and the alarm. The background picture stays centred, whatever the
    // client's size.
    void frameWindowsAndBars() {
        const QSize size = frame->size();
        frame->resize(1400, 700);
        const struct {
            std::function<void()> show;
            CStatusDialogBar& bar;
            QString text;
            QColor colour;
        } shown[] = {
            {[this] { frame->ProgramStoring(); }, frame->m_wndStoreBar,
             "Program or ECam storing is in progress. Don't turn off the drive until the storing is "
             "finished.",
             Qt::blue},
            {[this] { frame->ProgramStoreFailed(); }, frame->m_wndStoreBar, "Error in Program or ECam store",
             Qt::red},
            {[this] {
                 frame->ShowControlBar(&frame->m_wndAlarmBar, true);
                 frame->m_wndAlarmBar.SetBarText("Alarm");
             },
             frame->m_wndAlarmBar, "Alarm", Qt::red},
        };
        for (const auto& c : shown) {
            c.show();
            QVERIFY(c.bar.IsVisible());
            QCOMPARE(c.bar.GetBarText(), c.text);
            QCOMPARE(c.bar.width(), frame->centralWidget()->width());
            QWidget* label = c.bar.GetDlgItem(IDC_STATUS_BAR_TEXT);
            const QRect room(label->mapTo(&c.bar, QPoint()), label->size());
            QVERIFY(c.bar.rect().contains(room));
            // Drawn as it is first shown, before any later layout.
            const Ink ink = InkOf(c.bar.grab().toImage().copy(room), c.colour);
            const int advance = label->fontMetrics().horizontalAdvance(c.text);
            QVERIFY2(std::abs(ink.right - ink.left + 1 - advance) <= 2 &&
                         std::abs(ink.left + ink.right - room.width()) <= 4,
                     qPrintable(QString("%1: ink %2-%3 in %4 px, text %5 px")
                                    .arg(c.text)
                                    .arg(ink.left)
                                    .arg(ink.right)
                                    .arg(room.width())
                                    .arg(advance)));
            QVERIFY2(ink.otherPixels == 0, qPrintable(c.text));
            frame->ShowControlBar(&c.bar, false);
        }
        frame->resize(size);

        QCOMPARE(frame->m_wndMDIClient.Background().size(), QSize(594, 338));
        QCOMPARE(CenteredOrigin(QSize(800, 600), QSize(594, 338)), QPoint(103, 131));
        QCOMPARE(CenteredOrigin(QSize(500, 300), QSize(594, 338)), QPoint(-47, -19));
    }

    void commandsFollowTheirRules() {
        QVERIFY(Enabled(*frame, ID_IMPORT_MOTOR));
        QVERIFY(Enabled(*frame, ID_APP_ABOUT));
        QVERIFY(Enabled(*frame, ID_HELP_CONTENTS));
        // Without the middleware the serial port is used, whatever was asked.
        QVERIFY(frame->m_nNetInitResult != 0);
        QVERIFY(!frame->m_bCompoWayF);
        QVERIFY(!Enabled(*frame, ID_COMPOWAYF));
        // The terminal only in debug mode.
        QVERIFY(!Enabled(*frame, ID_SEND_COMMAND));
        frame->m_bDebug = true;
        QVERIFY(Enabled(*frame, ID_SEND_COMMAND));
        frame->OnCommand(ID_SEND_COMMAND);
        QVERIFY(frame->m_dlgTerminal.isVisible());
        QVERIFY(frame->GetCommandAction(ID_SEND_COMMAND)->isChecked());
        frame->OnCommand(ID_SEND_COMMAND);
        QVERIFY(!frame->m_dlgTerminal.isVisible());
        frame->m_bDebug = false;
        // Commands of parts still to come and those that need a project stay
        // disabled; projects are made and opened.
        QVERIFY(Enabled(*frame, ID_FILE_OPEN));
        QVERIFY(Enabled(*frame, ID_FILE_NEW));
        for (const UINT nID : {ID_EDIT_WIZARD, ID_VIEW_WORKSPACE, ID_TOOL_BUTTON_32890})
            QVERIFY2(!Enabled(*frame, nID), qPrintable(QString::number(nID)));
    }

    void prompts() {
        QString tip;
        QVERIFY(frame->OnToolTipText(ID_IMPORT_MOTOR, tip));
        QCOMPARE(tip, QString("Import motor"));
        QVERIFY(!frame->OnToolTipText(ID_TOOL_BUTTON_32890, tip));
        frame->SendMessage(WM_SETMESSAGESTRING, ID_IMPORT_MOTOR);
        QCOMPARE(frame->m_wndStatusBar.GetPaneText(0), QString("Add a motor file to the motor library"));
        // A command without a prompt leaves the pane as it is.
        frame->SendMessage(WM_SETMESSAGESTRING, ID_TOOL_BUTTON_32890);
        QCOMPARE(frame->m_wndStatusBar.GetPaneText(0), QString("Add a motor file to the motor library"));
    }

    void helpAndAbout() {
        ModalScript local;
        local.answerMessageBox(IDOK);
        local.runDialog(IDD_ABOUTBOX, [](CDialog& dialog) {
            auto& about = static_cast<CAboutDlg&>(dialog);
            QCOMPARE(about.windowTitle(), QString("About KivoStudio"));
            QCOMPARE(about.m_strProductLine, QString("KivoStudio Version"));
            QCOMPARE(about.m_strVersionLine, QString("3.0.2 ( Build 326 )"));
            QCOMPARE(qobject_cast<QLabel*>(about.GetDlgItem(IDC_ABOUT_VERSION))->text(),
                     about.m_strVersionLine);
            about.OnOK();
        });
        frame->OnCommand(ID_HELP_CONTENTS);
        frame->OnCommand(ID_APP_ABOUT);
        QVERIFY(local.unexpected().empty());
        QCOMPARE(local.shown()[0].text, QString("Help files cannot be opened on this system."));
        QCOMPARE(local.shown()[1].dialogId, IDD_ABOUTBOX);
    }

    void motorImport() {
        const fs::path source = kivo::testing::testRoot() / "incoming" / "M1.KSM";
        WriteFile(source, "[GENERAL]\r\nMOTOR_SERIES=KM Series\r\n");
        Import(source);
        QVERIFY(fs::exists(Motors() / "KM Series" / "M1.KSM"));

        // Answering No to the replace question leaves the file there.
        WriteFile(Motors() / "KM Series" / "M1.KSM", "kept");
        Import(source, {IDNO});
        QCOMPARE(*platform::files::readFile(Motors() / "KM Series" / "M1.KSM"), std::string("kept"));
        Import(source, {IDYES});
        QVERIFY(platform::files::readFile(Motors() / "KM Series" / "M1.KSM")->starts_with("[GENERAL]"));

        // Without a series, or with one that would lead out of the folder.
        const fs::path bare = kivo::testing::testRoot() / "incoming" / "M2.KSM";
        WriteFile(bare, "[OTHER]\r\n");
        Import(bare);
        QVERIFY(fs::exists(Motors() / "Unknown" / "M2.KSM"));
        const fs::path escaping = kivo::testing::testRoot() / "incoming" / "M3.KSM";
        WriteFile(escaping, "[GENERAL]\r\nMOTOR_SERIES=../../outside\r\n");
        Import(escaping);
        QVERIFY(fs::exists(Motors() / "Unknown" / "M3.KSM"));
        QVERIFY(!fs::exists(Motors().parent_path().parent_path() / "outside"));
    }

    void serialPortList() {
        platform::serial::PseudoTerminal line;
        QVERIFY2(!line.portName().empty(), line.error().c_str());
        QStringList ports{"stale"};
        frame->GetSerialPorts(ports);
        QVERIFY(ports.contains(QString::fromStdString(line.portName())));
        QVERIFY(!ports.contains("stale"));
    }

    void trafficBox() {
        frame->m_dlgTerminal.SetTrafficText(QString());
        frame->AppendTerminalText("W0100000000EF\r");
        frame->AppendTerminalText("\bF");
        QCOMPARE(frame->m_dlgTerminal.GetTrafficText(), QString("W0100000000EF\rF"));
    }

    void stopKey() {
        CMechanicalAnalysisDlg analysis;
        frame->m_pMechAnalysisDlg = &analysis;
        // A key goes to the widget with the keyboard focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame, Qt::Key_F9);
        QVERIFY(analysis.m_bAbort);
        frame->m_pMechAnalysisDlg = nullptr;
    }

    void passwordDialog() {
        {
            CPasswordDlg dialog(frame);
            ModalScript local;
            local.runDialog(IDD_PASSWORD, [](CDialog& dlg) {
                auto* code = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PASSWORD_CODE));
                QCOMPARE(code->maxLength(), 4);
                QCOMPARE(code->echoMode(), QLineEdit::Password);
                QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_PASSWORD_NOTICE))->text(),
                         QString("\nWarning:for usage of authorized users only."));
                code->setText("1234");
                dlg.OnOK();  // wrong: told, and the dialog stays open
                QCOMPARE(code->text(), QString("1234"));
                code->setText("3A7C");
                dlg.OnOK();
            });
            local.answerMessageBox(IDOK);
            QCOMPARE(dialog.DoModal(), INT_PTR(IDOK));
            QVERIFY(local.unexpected().empty());
            QCOMPARE(local.shown()[1].text, QString("Incorrect password"));
            QCOMPARE(local.shown()[1].flags & MB_ICONMASK, MB_ICONERROR);
            // Off line nothing goes to the drive.
            QVERIFY(frame->m_dlgTerminal.m_queue.empty());
        }

        // On line the code is written to the write-protect register.
        frame->m_bOnline = true;
        CPasswordDlg online(frame);
        ModalScript local;
        local.runDialog(IDD_PASSWORD, [](CDialog& dlg) {
            qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PASSWORD_CODE))->setText("3A7C");
            dlg.OnOK();
        });
        QCOMPARE(online.DoModal(), INT_PTR(IDOK));
        frame->m_bOnline = false;
        QCOMPARE(frame->m_dlgTerminal.m_queue.size(), std::size_t{1});
        // 256 - (0x01 + 0x20 + 0x04 + 0x3A + 0x7C) = 0x25
        QCOMPARE(frame->m_dlgTerminal.m_queue.front().frame, QString("W0120043A7C25\r"));
        QCOMPARE(frame->m_dlgTerminal.m_queue.front().kind, int(REQ_WRITE_UNLOCK));
        QCOMPARE(frame->m_nRequest, int(REQ_WRITE_UNLOCK));
        frame->m_dlgTerminal.m_queue.clear();
        frame->m_nRequest = REQ_IDLE;
    }

    void infoBoxesLeaveTheListWhenClosed() {
        for (int i = 0; i < 3; ++i) {
            auto* box =
                new CInfoDlg(frame, QString("Error %1").arg(i), "KivoStudio", int(frame->m_infoBoxes.size()));
            frame->m_infoBoxes.push_back(box);
            box->Create(frame);
            QCOMPARE(box->windowTitle(), QString("KivoStudio"));
            QCOMPARE(box->m_wndText->text(), QString("Error %1").arg(i));
        }
        CInfoDlg* middle = frame->m_infoBoxes[1];
        CInfoDlg* last = frame->m_infoBoxes[2];
        CInfoDlg* first = frame->m_infoBoxes[0];
        middle->OnOK();
        QCOMPARE(frame->m_infoBoxes, (std::vector<CInfoDlg*>{first, last}));
        first->OnCancel();
        last->OnOK();
        QVERIFY(frame->m_infoBoxes.empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void systemInformation() {
        CSystemInfoDlg dialog(frame);
        ModalScript local;
        local.runDialog(IDD_SYSTEM_INFO, [](CDialog& dlg) {
            QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_SYSINFO_DRIVE))->text(), QString("Drive :  "));
            auto& info = static_cast<CSystemInfoDlg&>(dlg);
            info.m_strDrive = "Drive :  KD-100";
            info.UpdateData();
            QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_SYSINFO_DRIVE))->text(),
                     QString("Drive :  KD-100"));
            dlg.OnOK();
        });
        QCOMPARE(dialog.DoModal(), INT_PTR(IDOK));
    }

    // A path with blanks reaches the tool as one argument; the tool's window
    // is found by its process and it is asked to close like its user would.
    void networkTool() {
        const fs::path root = kivo::testing::testRoot();
        const fs::path tool = root / "tool folder" / "QF-Net tool";
        fs::create_directories(tool.parent_path());
        // A link keeps the tool beside the libraries it loads.
        fs::create_symlink(kivo::testing::binDir() / "studio_fake_network_tool", tool);
        const fs::path project = root / "my projects" / "KDQFNET copy.rly";
        const fs::path work = root / "work folder";
        fs::create_directories(work);

        platform::ipc::Event ready;
        QVERIFY(!ready.create("studio-network-tool-ready", platform::ipc::Event::Reset::Manual, false));
        pid_t pid = frame->LaunchProcess(QString::fromStdString(tool.string()),
                                         {QString::fromStdString(project.string())},
                                         QString::fromStdString(work.string()));
        QVERIFY(pid > 0);
        // The deadline only guards against a tool that never gets ready.
        QCOMPARE(ready.wait(std::chrono::seconds(60)), platform::ipc::WaitResult::Signalled);
        QCOMPARE(*platform::files::readFile(work / "arguments.txt"), project.string() + "\n");

        QVERIFY(frame->FindNetworkToolWindow(&pid));
        QCOMPARE(frame->m_hNetTool, pid);
        const pid_t started = pid;
        frame->CloseNetworkTool(&pid);
        QCOMPARE(pid, 0);
        QCOMPARE(frame->m_hNetTool, 0);
        QVERIFY(platform::process::waitForExit(started, std::chrono::seconds(60)));
        QCOMPARE(platform::process::exitCode(started), std::optional<int>(0));

        // A tool that has gone is not looked for again.
        pid_t gone = started;
        QVERIFY(!frame->FindNetworkToolWindow(&gone));
        QVERIFY(frame->LaunchProcess(QString::fromStdString((root / "no such tool").string()), {},
                                     QString::fromStdString(work.string())) == 0);
    }

    // Closing writes the settings file with the serial line and the link.
    void closingWritesTheSettings() {
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!app.m_pMainWnd);
        using studiotest::SettingsValue;
        QCOMPARE(SettingsValue("LineSetting", "Port"), QString("1"));
        QCOMPARE(SettingsValue("LineSetting", "BaudRate"), QString("19200"));
        QCOMPARE(SettingsValue("LineSetting", "Parity"), QString("EVEN"));
        QCOMPARE(SettingsValue("LineSetting", "FlowControl"), QString("NONE"));
        QCOMPARE(SettingsValue("General", "Echo"), QString("YES"));
        QCOMPARE(SettingsValue("General", "Protocol"), QString("NO"));
        QCOMPARE(SettingsValue("General", "PollingInterval"), QString("1000"));
        QCOMPARE(SettingsValue("General", "AxisAddress"), QString("0"));
        QCOMPARE(SettingsValue("General", "Debug"), QString());
        QCOMPARE(SettingsValue("NETWORK", "COMPOWAYF"), QString("0"));
        QCOMPARE(SettingsValue("NETWORK", "REMOTE"), QString("0"));
        app.ExitInstance();
    }
};

KIVO_QTEST_APP_MAIN(MainFrameTest)

#include "MainFrameTest.moc"
