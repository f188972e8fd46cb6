#pragma once

// Puts a window's texts into the dictionary's target language: its own text,
// the texts of its controls and the items of its menus.
//
// A top-level window's text is its title; a control's text is its text
// (buttons, labels, line edits), its title (group boxes) or otherwise its
// window title. The controls of a window are found by descending through
// plain containers (group boxes, frames, splitters, scroll areas); another
// window met on the way (one of our CWnd windows, or a top-level one) keeps
// its controls untouched, as it translates them itself. A child CWnd's own
// text is translated.
//
// A translation that comes out empty leaves the text as it was.

class CDictionary;
class QMenuBar;
class QString;
class QWidget;

class CWindowTranslator {
public:
    explicit CWindowTranslator(const CDictionary& dictionary);

    void TranslateWindow(QWidget* window) const;

private:
    void TranslateText(QWidget* widget) const;
    void TranslateControls(QWidget* parent) const;
    // The menu bar, then its menus breadth-first.
    void TranslateMenus(QMenuBar* menuBar) const;
    // Empty when the text stays as it is.
    QString Translate(const QString& text) const;

    const CDictionary& m_dictionary;
};
