// A control made by class id from the process's class table, hosted in a
// window and called by dispatch id.

#include <QTest>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/automation/ControlHost.h"
#include "framework/window/Wnd.h"
#include "platform/com/ClassTable.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"
#include "platform/com/ModuleCount.h"
#include "platform/com/ObjectFactory.h"

namespace com = platform::com;
using com::Variant;

namespace {

// The ids differ only in their last digit. initTestCase registers the first two and leaves the
// third out, so that Create meets a class id the table does not know.
constexpr com::Guid kControlId = com::Guid::literal("{3B0E61D2-7C45-4F8A-B1E9-5D2A8C4F7E01}");
constexpr com::Guid kPlainId = com::Guid::literal("{3B0E61D2-7C45-4F8A-B1E9-5D2A8C4F7E02}");
constexpr com::Guid kMissingId = com::Guid::literal("{3B0E61D2-7C45-4F8A-B1E9-5D2A8C4F7E03}");

// What the test control saw, readable after it has gone.
struct Seen {
    std::vector<std::string> calls;  // "id(arg,arg)", each argument as type:text
    std::vector<intptr_t> hosts;     // each SetHostWindow
    int activations = 0;
    bool alive = false;
};
// A global, because the class table makes the control and a test gets no pointer to it. `alive` is
// a flag and not a count: with two controls about, the last constructor or destructor to run
// decides it.
Seen g_seen;
// The result of each member; members not listed are not found.
std::map<com::DispId, Variant> g_results;

// The type number in front keeps values apart that read the same as text: an int16_t 7 gives
// "1:7", the string "7" gives "4:7" and an empty Variant gives "0:".
std::string Describe(const Variant& v) {
    std::string text;
    v.toString(text);
    return std::to_string(static_cast<int>(v.type())) + ":" + text;
}

class TestControl final : public com::Implements<com::IDispatch, framework::IHostedControl> {
public:
    TestControl() { g_seen.alive = true; }
    ~TestControl() override { g_seen.alive = false; }

    com::HRESULT GetIDsOfNames(std::span<const std::string_view>, com::DispId*) override {
        return com::DISP_E_UNKNOWNNAME;
    }
    // The call is recorded before the member is looked up, so a call that ends in
    // DISP_E_MEMBERNOTFOUND still shows in `calls`. The invoke kind is not recorded.
    com::HRESULT Invoke(com::DispId member, com::InvokeKind, std::span<const Variant> args, Variant* result,
                        com::ErrorInfo*) override {
        std::string call = std::to_string(member) + "(";
        // No comma goes in while the text still ends at its opening parenthesis: member 11 with an
        // int16_t 0 and "CS1G" becomes "11(1:0,4:CS1G)".
        for (const Variant& a : args) call += (call.back() == '(' ? "" : ",") + Describe(a);
        g_seen.calls.push_back(call + ")");
        const auto found = g_results.find(member);
        if (found == g_results.end()) return com::DISP_E_MEMBERNOTFOUND;
        if (result) *result = found->second;
        return com::S_OK;
    }
    // Zero is recorded like any other window, which lets a test see the host take its window back.
    com::HRESULT SetHostWindow(intptr_t window) override {
        g_seen.hosts.push_back(window);
        return com::S_OK;
    }
    com::HRESULT Activate() override {
        ++g_seen.activations;
        return com::S_OK;
    }
};

// An object without a dispatch interface.
class PlainObject final : public com::Implements<framework::IHostedControl> {
public:
    com::HRESULT SetHostWindow(intptr_t) override { return com::S_OK; }
    com::HRESULT Activate() override { return com::S_FALSE; }
};

com::ModuleCount g_module;

// QWidget has to stay the first base: bases are built in the order listed, and CWnd is handed this
// object, whose widget part must already exist.
class Form : public QWidget, public CWnd {
public:
    Form() : CWnd(this) {}
};

}  // namespace

class ControlHostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        auto enter = [](const com::Guid& id, com::IClassFactory* factory) {
            QCOMPARE(com::registerClassObject(id, factory), com::S_OK);
            // Gives up the reference that came with new, which leaves the factory to the class
            // table until cleanupTestCase revokes it.
            factory->Release();
        };
        enter(kControlId, new com::ObjectFactory<TestControl>(g_module));
        enter(kPlainId, new com::ObjectFactory<PlainObject>(g_module));
    }
    void cleanupTestCase() {
        com::revokeClassObject(kControlId);
        com::revokeClassObject(kPlainId);
    }
    // Runs before each test, so counts and recorded calls start at nothing. A test that wants
    // results from the control sets g_results itself.
    void init() {
        g_seen = {};
        g_results.clear();
    }

    void hostsTheControlInAHiddenChildWithTheId() {
        Form form;
        CControlHost host;
        QVERIFY(host.Create(kControlId, &form, 1434));
        QVERIFY(host.IsCreated());
        auto* site = form.GetDlgItem(1434);
        QVERIFY(site);
        QVERIFY(site->isHidden());
        QCOMPARE(site->size(), QSize(0, 0));
        // The size is checked before hosts[0] is read: QCOMPARE returns from the test on a
        // failure, so an empty vector is not indexed.
        QCOMPARE(g_seen.hosts.size(), 1u);
        // The control gets the window handle as an integer. Turned back into a CWnd, it must lead
        // to the same widget that the form finds under the id.
        QCOMPARE(CWnd::FromHandle(reinterpret_cast<HWND>(g_seen.hosts[0]))->GetWidget(), site);

        host.Activate();
        QCOMPARE(g_seen.activations, 1);

        host.Destroy();
        QVERIFY(!host.IsCreated());
        QVERIFY(!g_seen.alive);
        // The last window the control was told of is 0, so Destroy detaches it before letting it
        // go.
        QCOMPARE(g_seen.hosts.back(), intptr_t{0});
        QVERIFY(!form.GetDlgItem(1434));
        // With no control left, InvokeBool answers false and Activate reaches nobody, so the count
        // stays at 1.
        QVERIFY(!host.InvokeBool(1));
        host.Activate();
        QCOMPARE(g_seen.activations, 1);
    }

    void passesArgumentsInOrderAndReadsTheResult() {
        Form form;
        CControlHost host;
        QVERIFY(host.Create(kControlId, &form, 1));
        // One result of each type a member may return. Numbers and booleans count as true when not
        // zero, so -1 is true; 77 is left out on purpose.
        g_results = {{1, Variant(int32_t{1})},         {4, Variant(true)},  {11, Variant(int16_t{0})},
                     {12, Variant(int16_t{-1})},       {5, Variant(false)}, {6, Variant("1")},
                     {9, Variant::error(com::E_FAIL)}, {3, Variant()}};
        QVERIFY(host.InvokeBool(
            1, {Variant(int16_t{7}), Variant("[DEV]DEV:CJ2H"), Variant(int16_t{0}), Variant(), Variant()}));
        QVERIFY(host.InvokeBool(4));
        QVERIFY(!host.InvokeBool(11, {Variant(int16_t{0}), Variant("CS1G")}));
        QVERIFY(host.InvokeBool(12));
        QVERIFY(!host.InvokeBool(5));
        QVERIFY(!host.InvokeBool(6));   // text is no BOOL
        QVERIFY(!host.InvokeBool(9));   // nor is an error code
        QVERIFY(!host.InvokeBool(3));   // nor nothing
        QVERIFY(!host.InvokeBool(77));  // the member is not there
        // InvokeBool gives false both for a false answer and for a failed call, so only this list
        // proves that the refused calls reached the control too. The two empty arguments at the
        // end of the first call must arrive as "0:" and not be dropped.
        const std::vector<std::string> expected = {"1(1:7,4:[DEV]DEV:CJ2H,1:0,0:,0:)",
                                                   "4()",
                                                   "11(1:0,4:CS1G)",
                                                   "12()",
                                                   "5()",
                                                   "6()",
                                                   "9()",
                                                   "3()",
                                                   "77()"};
        QCOMPARE(g_seen.calls, expected);
    }

    void refusesClassesItCannotMakeOrCall() {
        Form form;
        CControlHost host;
        QVERIFY(!host.Create(kMissingId, &form, 2));
        // This class can be made but offers no IDispatch, so Create has to fail after the object
        // exists and still leave no child with id 2 in the form.
        QVERIFY(!host.Create(kPlainId, &form, 2));
        QVERIFY(!host.IsCreated());
        QVERIFY(!form.GetDlgItem(2));
        QVERIFY(!host.InvokeBool(1));
    }

    void aSecondCreateLetsTheFirstControlGo() {
        Form form;
        CControlHost host;
        QVERIFY(host.Create(kControlId, &form, 3));
        QVERIFY(host.Create(kControlId, &form, 4));
        // The two ids differ so that the form can tell which window is left.
        QVERIFY(!form.GetDlgItem(3));
        QVERIFY(form.GetDlgItem(4));
        QCOMPARE(g_seen.hosts.size(), 3u);  // first, its release, second
    }

    void outlivesItsParent() {
        // The host is declared outside the form's scope, so the form and its child windows go
        // first. The host still holds the control then, and Destroy must release it although the
        // window is gone.
        CControlHost host;
        {
            Form form;
            QVERIFY(host.Create(kControlId, &form, 5));
        }
        QVERIFY(host.IsCreated());
        host.Destroy();
        QVERIFY(!g_seen.alive);
    }
};

QTEST_MAIN(ControlHostTest)
#include "ControlHostTest.moc"
