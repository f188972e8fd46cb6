#pragma once

// The drive parameters of the project. The document keeps no values of its
// own: the grid of its parameters view is the store, and the document reads
// the project file's [Parameters] section into that grid and writes the
// section from it.
//
// GUI thread only.

#include "framework/doc/Document.h"

class CGridCtrl;
class CParGroup;
class CParametersView;

class CParametersDoc : public CDocument {
public:
    // The framework's open must succeed; then each row's Value comes from
    // the file's key of its ID, as the file has it, or from its Default when
    // the file has none.
    // False without the grid's ID, Value and Default columns.
    bool OnOpenDocument(const QString& path) override;
    // Writes the whole [Parameters] section, one "ID=Value" line per grid
    // row, hidden rows included. False without the ID and Value columns or
    // when the file cannot be written.
    bool OnSaveDocument(const QString& path) override;

    CGridCtrl* GetGrid() const;

    // Set by the views when they are made.
    CParGroup* m_pGroupView = nullptr;
    CParametersView* m_pGridView = nullptr;
};
