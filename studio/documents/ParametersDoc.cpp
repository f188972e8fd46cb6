/*
 * Moves parameter values between the project file and the Value column of the parameter grid,
 * matching rows to keys by their ID cell. The grid is reached through m_pGridView, so the view
 * must have registered itself before a project is opened or saved. Without it both operations
 * return false.
 */
#include "studio/documents/ParametersDoc.h"

#include "framework/grid/GridCtrl.h"
#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "studio/documents/ParametersView.h"
#include "studio/support/ProfileSection.h"

namespace {

constexpr const char* kSection = "Parameters";

}  // namespace

CGridCtrl* CParametersDoc::GetGrid() const {
    return m_pGridView ? m_pGridView->GetGrid() : nullptr;
}

bool CParametersDoc::OnOpenDocument(const QString& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    CGridCtrl* grid = GetGrid();
    if (!grid) return false;
    const int id = m_pGridView->FindColumn("ID");
    const int value = m_pGridView->FindColumn("Value");
    const int fallback = m_pGridView->FindColumn("Default");
    if (id < 0 || value < 0 || fallback < 0) return false;
    const auto file = platform::files::toPath(path.toStdString());
    // Row 0 holds the column titles; parameters start at row 1.
    for (int row = 1; row < grid->GetRows(); ++row) {
        const QString stored = ProfileValue(platform::profile::readString(
            file, kSection, grid->GetTextMatrix(row, id).toStdString(), std::string_view()));
        // An empty text counts as no value, so that row takes its Default and nothing of an
        // earlier project stays in the cell.
        grid->SetTextMatrix(row, value, stored.isEmpty() ? grid->GetTextMatrix(row, fallback) : stored);
    }
    return true;
}

bool CParametersDoc::OnSaveDocument(const QString& path) {
    CGridCtrl* grid = GetGrid();
    if (!grid) return false;
    const int id = m_pGridView->FindColumn("ID");
    const int value = m_pGridView->FindColumn("Value");
    if (id < 0 || value < 0) return false;
    ProfileEntries entries;
    entries.reserve(static_cast<std::size_t>(grid->GetRows()));
    for (int row = 1; row < grid->GetRows(); ++row)
        entries.emplace_back(grid->GetTextMatrix(row, id), grid->GetTextMatrix(row, value));
    return WriteProfileSection(path, kSection, entries);
}
