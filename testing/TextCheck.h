#pragma once

// The text check of the programs' windows: every text a window shows is
// measured with its widget's own font and style against the room the
// widget gives it, and against the other texts of the window.
//
// A program's check test opens each of its windows as a user first sees
// it and hands it to Session::check; textcheck::run (TextCheckRun.h) runs
// the test once in English and once in German and reports what is cut,
// drawn over another text, or the same in both languages.
//
// What is measured: labels (with and without word wrap; in a wrapped one,
// also each line broken by hand in the middle of a sentence, which must not
// need wrapping again), push buttons, check boxes and radio buttons (beside
// their indicators and icons), tool buttons that show text, group box
// titles, tabs, header sections, the current text of a combo box, the text
// in an edit field (a spin box's and an editable combo box's too), the
// cells of item views, window titles, and the texts of controls that draw
// their own (framework::IDrawnTexts: the grid's cells, the chart's titles,
// labels and tick labels, ...). A sheet keeps its size from tab to tab.
//
// A window fits its screen with a window manager's frame around it, and
// its frame lies wholly on the screen (the available area of the screen
// nearest it); a window in the main window's client area lies wholly inside
// that area, or the area scrolls to it. A text
// longer than a field may be made (half the screen's width) scrolls in its
// field: it may be cut in an edit field that wide, and in a list that
// scrolls sideways to its cell; any other text must show whole, in the
// window or in a pane that scrolls sideways to it.
//
// GUI thread only.

#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class CPropertySheet;
class QWidget;

namespace framework {
class ModalScript;
}

namespace kivo::textcheck {

// One text of a window as the check measured it.
struct Text {
    QString control;  // path of the widget in the window, and the part of it
    QString text;
    QSize needed;
    QSize given;
    QRect ink;             // where the text lies in the window, cut to what can be seen
    bool scrolls = false;  // a long text its field scrolls: it may need more than its room
};

struct Finding {
    enum class Kind { Cut, Overlap, Same, Missing, Resized, Large, Outside };
    Kind kind = Kind::Cut;
    QString window;
    QString control;
    QString language;
    QString text;
    // cut: the room needed; overlap: the other control and its text;
    // resized: the first size; large: the window's size in its frame;
    // outside: where the window lies in its frame
    QString needed;
    // cut: the room given; overlap: where they meet; resized: the size now;
    // large: the screen's available size; outside: the screen's available
    // area, or the client area
    QString given;
};

// A text the window showed, by window and control, for the comparison of
// the languages.
struct Seen {
    QString window;
    QString control;
    QString text;
};

// Every text of the window (a top-level widget, or an MDI child) as it is
// shown now. Windows inside it (dialogs, MDI children) are left to their
// own check.
std::vector<Text> measureWindow(QWidget* window);

// The texts that do not fit their room, and pairs of texts that overlap.
std::vector<Finding> findingsOf(const QString& windowName, const std::vector<Text>& texts);

// The name a window is reported and matched by: its class, its template id
// when it has one, and the state the test gave.
QString windowName(QWidget* window, const QString& state = QString());

// The texts of the German run that read as those of the English run, each
// by the same window and control.
std::vector<Finding> textsAlike(const std::vector<Seen>& english, const std::vector<Seen>& german);

// The dialog templates a program defines: every `IDD_<name> = <number>` of
// its resource headers, as "IDD_<name>" by number.
std::vector<std::pair<int, QString>> dialogTemplatesIn(const QStringList& headers);

// The session of one language inside a check test.
class Session {
public:
    explicit Session(QString language) : m_language(std::move(language)) {}

    // "ENG" or "DEU".
    const QString& language() const { return m_language; }
    bool german() const { return m_language == QLatin1String("DEU"); }

    // Measures the window as it is shown now (shown first when it is not),
    // and the pages of a property sheet that are shown. `state` tells two
    // checks of one window apart. `templates`: the dialog templates the
    // window shows besides its own and its pages' (bars, panes).
    void check(QWidget* window, const QString& state = QString(), const QList<int>& templates = {});
    // Each page of the sheet in turn, as a user steps through its tabs: the
    // sheet must not change its size.
    void checkPages(CPropertySheet& sheet, const QString& state = QString());
    // What the script answered in place of the user: each message box,
    // made as it would have been shown, its lines also one by one (a line
    // from elsewhere, such as the system's reason, must read in the
    // language too), and the titles and file types of the file dialogs,
    // for the comparison of the languages.
    void checkModals(const framework::ModalScript& script, const QString& state);
    // The templates of these headers that no checked window had.
    void requireTemplates(const QStringList& headers, const QSet<int>& notDialogs = {});

    // What was found and seen, for the run.
    const std::vector<Finding>& findings() const { return m_findings; }
    const std::vector<Seen>& seen() const { return m_seen; }

private:
    void checkOne(QWidget* window, const QString& state, const QList<int>& templates = {});
    // A window larger than its screen's available area, in its frame, or
    // one whose frame lies partly off it; a window in the client area
    // partly outside that area where the area does not scroll to it.
    void checkFit(QWidget* window, const QString& name);
    void see(const QString& window, const QString& control, const QString& text);

    QString m_language;
    std::vector<Finding> m_findings;
    std::vector<Seen> m_seen;
    QSet<int> m_templates;
};

}  // namespace kivo::textcheck
