#pragma once

// A program of the framework for the tests of documents, views and the
// program's close: an application with one document in a frame, its view an
// edit view or a grid whose kept edit changes the document.

#include <sys/eventfd.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "framework/app/WinApp.h"
#include "framework/doc/Archive.h"
#include "framework/doc/DocTemplate.h"
#include "framework/doc/Document.h"
#include "framework/doc/EditView.h"
#include "framework/frame/FrameWnd.h"
#include "framework/grid/GridCtrl.h"
#include "platform/queue/MessageQueue.h"

constexpr UINT ID_VIEW_ONLY = 40001;  // handled by the view, enabled by the frame
constexpr UINT ID_FRAME_FLAG = 40002;
constexpr UINT ID_NOBODY = 40003;

class TestDoc : public CDocument {
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar.WriteString(text);
    }
    std::string text;
};

class TestView : public CEditView {
public:
    TestView() {
        MapCommand(ID_VIEW_ONLY, [this] { ++runs; });
    }
    int runs = 0;
};

class TestFrame : public CFrameWnd {
public:
    bool OnCreate() override {
        QMenu* menu = AddMenu("&Test");
        AddCommand(menu, ID_VIEW_ONLY, "View only");
        AddCommand(menu, ID_FRAME_FLAG, "Flag");
        AddCommand(menu, ID_NOBODY, "Nobody");
        AddAccelerator(QKeySequence("Ctrl+N"), ID_FILE_NEW);
        MapCommand(ID_FRAME_FLAG, [this] { flag = !flag; });
        MapCommandUpdate(ID_FRAME_FLAG, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(flag); });
        MapCommandUpdate(ID_VIEW_ONLY, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(flag); });
        return true;
    }
    void OnClose() override {
        ++closes;
        if (onClose) onClose();
        CFrameWnd::OnClose();
    }
    bool flag = false;
    int closes = 0;
    std::function<void()> onClose;  // before the close asks its questions
};

// A view whose grid's kept edit is a change of the document: its handler
// (as a program's may) shows a box first when asked to, then records it.
class GridView : public CView {
public:
    GridView() : grid(new CGridCtrl(this, 1003)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        grid->SetRows(3);
        grid->SetCols(3);
        grid->SetEditable(GRID_EDIT_KBDMOUSE);
        connect(grid, &CGridCtrl::ValidateEdit, this, [this](int, int, bool*) {
            if (onChange) onChange(grid->GetEditText());
            GetDocument()->SetModifiedFlag();
        });
    }
    // Opens an edit of a cell and types `text` into it, without Enter.
    void Type(const QString& text) {
        grid->SetRow(1);
        grid->SetCol(1);
        QVERIFY(grid->EditCell());
        QTest::keyClicks(Editor(), text);
        QCOMPARE(grid->GetEditText(), text);
    }
    QLineEdit* Editor() const {
        for (QLineEdit* editor : grid->findChildren<QLineEdit*>())
            if (editor->isVisible()) return editor;
        return nullptr;
    }
    CGridCtrl* grid;
    std::function<void(const QString&)> onChange;  // the text kept, before it is recorded
};

class TestApp : public CWinApp {
public:
    // The document in a GridView (`grid`), else in a TestView.
    explicit TestApp(bool grid = false) : CWinApp("DocViewTest"), m_bGrid(grid) {}
    bool InitInstance() override {
        if (onBegin) onBegin();
        SetRegistryKey("Vantrel");
        m_strProfileName = "RLY20";
        const QString docStrings =
            "Doc View Test\n\nDebug\nDebug Files (*.txt)\n.txt\nTest.Document\nTest Document";
        AddDocTemplate(m_bGrid ? CSingleDocTemplate::Make<TestDoc, TestFrame, GridView>(128, docStrings)
                               : CSingleDocTemplate::Make<TestDoc, TestFrame, TestView>(128, docStrings));
        CCommandLineInfo info;
        if (!ProcessShellCommand(info)) return false;
        if (onStart) onStart();
        return true;
    }
    bool OnIdle(long lCount) override {
        if (onIdle) onIdle();
        return CWinApp::OnIdle(lCount);
    }
    TestFrame& Frame() { return *dynamic_cast<TestFrame*>(m_pMainWnd); }
    TestView& View() { return *dynamic_cast<TestView*>(Frame().GetActiveView()); }
    GridView& Grid() { return *dynamic_cast<GridView*>(Frame().GetActiveView()); }
    TestDoc& Doc() { return *dynamic_cast<TestDoc*>(Frame().GetActiveDocument()); }
    std::function<void()> onIdle;
    std::function<void()> onBegin;  // the start's beginning, before its main window
    std::function<void()> onStart;  // the end of the start, its main window made

private:
    bool m_bGrid;
};

// Another program's dialog that the calling thread waits for, painting:
// its user never answers, it closes unanswered when the wait's cancel asks
// it to, and a watchdog answers it after ten seconds, so that a wait never
// cancelled fails a test instead of hanging it.
struct UnansweredDialog {
    void Wait() {
        const int ended = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const auto answer = [ended] {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(ended, &one, sizeof one);
        };
        std::atomic<bool> over{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !over; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            answer();
        });
        QElapsedTimer waited;
        waited.start();
        platform::queue::MessageQueue::current().waitPainting(ended, [&] {
            ++cancels;
            answer();
        });
        took = waited.elapsed();
        over = true;
        watchdog.join();
        ::close(ended);
    }
    int cancels = 0;  // the wait's cancel ran
    qint64 took = 0;  // ms
};
