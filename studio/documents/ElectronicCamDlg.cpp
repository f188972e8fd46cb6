/*
 * Edits the cam document's profiles: a list to pick, add and delete them stands beside the sheet
 * of pages that shows the picked one. Additions and deletions go into the document at once, not on
 * Finish, so DoModal refreshes the Cam List whatever the result. SelectProfile leads from a number
 * in the list to the pages; it points both the dialog and the sheet at a profile held by the
 * document, and these two pointers must change together and be cleared before that profile is
 * erased. The list repeats numbers and sizes as text, so it has to be changed along with the
 * document.
 */
#include "studio/documents/ElectronicCamDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "framework/grid/Twips.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/CamView.h"
#include "studio/documents/DocumentResource.h"
#include "studio/support/Conversions.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

constexpr UINT kCamDialogBeep = 0xFFFFFFFF;
constexpr int kProfileNumberCol = 0;
constexpr int kTypeCol = 1;
constexpr int kProfileSizeCol = 2;
constexpr int kNumberChars = 3;
// The profile rows the list shows at the dialog's own size.
constexpr int kShownProfiles = 4;

QPushButton* MakeCamButton(QWidget* parent, int nID, const char* text) {
    auto* button = new QPushButton(TranslateString(text), parent);
    CWnd::SetDlgCtrlID(button, nID);
    button->setAutoDefault(false);
    return button;
}

// Null when there is no main frame or cam document; the dialog then opens without profiles.
CCamDoc* CamDocument() {
    const CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetCamDoc() : nullptr;
}

}  // namespace

CElectronicCamDlg::CElectronicCamDlg(QWidget* pParentWnd)
    : CDialog(IDD_ELECTRONIC_CAM, pParentWnd),
      m_pDoc(CamDocument()),
      m_gridProfiles(new CGridCtrl(this, IDC_CAM_PROFILE_LIST)),
      m_edNumber(new QLineEdit(this)),
      m_btnDelete(MakeCamButton(this, IDC_CAM_DELETE_PROFILE, "Delete Profile")),
      m_btnPrint(MakeCamButton(this, IDC_CAM_PRINT, "Print")) {
    setWindowTitle(TranslateString("Electronic Cam"));
    SetDlgCtrlID(m_edNumber, IDC_CAM_PROFILE_NUMBER);
    m_edNumber->setMaxLength(kNumberChars);
    auto* add = MakeCamButton(this, IDC_CAM_ADD_PROFILE, "Add Profile");

    auto* listGroup = new QGroupBox(TranslateString("Profile List"), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_gridProfiles);
    listLayout->addWidget(m_btnDelete);
    auto* numberGroup = new QGroupBox(TranslateString("Profile Number"), this);
    auto* numberLayout = new QHBoxLayout(numberGroup);
    numberLayout->addWidget(m_edNumber);
    numberLayout->addWidget(add);
    auto* side = new QVBoxLayout;
    side->addWidget(listGroup, 1);
    side->addWidget(numberGroup);
    side->addWidget(m_btnPrint);
    side->addLayout(MakeButtonRow(*this, {{IDOK, "Finish"}, {IDCANCEL, "Cancel"}}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(&m_sheet, 1);
    layout->addLayout(side);

    m_gridProfiles->SetRows(1);
    m_gridProfiles->SetCols(3);
    m_gridProfiles->SetFixedRows(1);
    m_gridProfiles->SetFixedCols(0);
    m_gridProfiles->SetTextMatrix(0, kProfileNumberCol, TranslateString("Profile#"));
    m_gridProfiles->SetTextMatrix(0, kTypeCol, TranslateString("Type"));
    m_gridProfiles->SetTextMatrix(0, kProfileSizeCol, TranslateString("Size"));
    // Hidden but still counted, so the size stays in column 2.
    m_gridProfiles->SetColHidden(kTypeCol, true);
    m_gridProfiles->SetEditable(GRID_EDIT_NONE);
    m_gridProfiles->SetSelectionMode(GRID_SEL_BYROW);
    // Room for the title row and four profiles, plus the frame above and below.
    m_gridProfiles->setMinimumHeight(TwipsToPixelsY(m_gridProfiles->GetRowHeight(0)) * (1 + kShownProfiles) +
                                     2 * m_gridProfiles->frameWidth());
    connect(m_gridProfiles, &CGridCtrl::BeforeRowColChange, this,
            [this](int oldRow, int, int newRow, int, bool*) {
                // A move that starts on the title row selects nothing, so OnInitDialog and
                // OnAddProfile call SelectProfile themselves.
                if (oldRow != 0 && newRow > 0)
                    SelectProfile(
                        static_cast<int>(m_gridProfiles->GetValueMatrix(newRow, kProfileNumberCol)) % 65536);
            });
    connect(m_gridProfiles, &CGridCtrl::KeyDown, this, [this](int* key, Qt::KeyboardModifiers) {
        if (*key == Qt::Key_Delete) OnDeleteProfile();
    });
    connect(add, &QPushButton::clicked, this, [this] { OnAddProfile(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDeleteProfile(); });
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { OnPrint(); });

    // Every page is made now, so that selecting a profile fills them all.
    m_sheet.CreateChild(this);
    for (int page = 0; page < m_sheet.GetPageCount(); ++page) m_sheet.SetActivePage(page);
}

INT_PTR CElectronicCamDlg::DoModal() {
    const INT_PTR result = CDialog::DoModal();
    UpdateCamList();
    return result;
}

bool CElectronicCamDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool hasProfiles = m_pDoc && !m_pDoc->m_arrProfiles.empty();
    // Pointers from an earlier showing may refer to a profile that is gone, and SelectProfile
    // leaves them alone when it finds nothing.
    m_pProfile = nullptr;
    m_sheet.m_pProfile = nullptr;
    if (hasProfiles) {
        // An index past the end picks the last profile: 7 with three profiles becomes 2.
        const int index = std::clamp(m_nInitialIndex, 0, static_cast<int>(m_pDoc->m_arrProfiles.size()) - 1);
        SelectProfile(m_pDoc->m_arrProfiles[static_cast<size_t>(index)]->m_nNumber);
    }
    EnableProfiles(hasProfiles);
    m_sheet.SetActivePage(hasProfiles ? CCamPropertySheet::PAGE_POSITION_SETTING
                                      : CCamPropertySheet::PAGE_FLOW_CHART);
    FillProfileList();
    // The title row shifts the list by one, so profile index 2 is row 3.
    if (m_nInitialIndex + 1 < m_gridProfiles->GetRows()) m_gridProfiles->SetRow(m_nInitialIndex + 1);
    ShowCurrentProfileRow();
    TranslateWindow(*this);
    return true;
}

void CElectronicCamDlg::EnableProfiles(bool bEnable) {
    m_sheet.setEnabled(bEnable);
    m_btnDelete->setEnabled(bEnable);
}

void CElectronicCamDlg::EnablePrint(bool bEnable) {
    m_btnPrint->setEnabled(bEnable);
}

void CElectronicCamDlg::SelectProfile(int nNumber) {
    if (!m_pDoc || m_pDoc->m_arrProfiles.empty()) return;
    // Adding the first profile to an empty document turns the pages and the delete button on again
    // here.
    EnableProfiles(true);
    CCamProfile* profile = FindProfile(m_pDoc->m_arrProfiles, nNumber);
    // An unknown number keeps the profile shown so far.
    if (!profile) return;
    m_pProfile = profile;
    // Set before RefreshPages, so that the pages refill from the new profile.
    m_sheet.m_pProfile = profile;
    m_sheet.RefreshPages();
}

void CElectronicCamDlg::FillProfileList() {
    const int count = m_pDoc ? static_cast<int>(m_pDoc->m_arrProfiles.size()) : 0;
    m_gridProfiles->SetRows(1 + count);
    for (int i = 0; i < count; ++i) {
        const CCamProfile& profile = *m_pDoc->m_arrProfiles[static_cast<size_t>(i)];
        m_gridProfiles->SetTextMatrix(i + 1, kProfileNumberCol, QString::number(profile.m_nNumber));
        m_gridProfiles->SetTextMatrix(i + 1, kProfileSizeCol, QString::number(profile.Size()));
    }
    m_gridProfiles->AutoSize(0, 2);
}

void CElectronicCamDlg::ShowCurrentProfileRow() {
    // Row 7 in a list not yet shown gives top row 4, so that rows 4 to 7 fill the view.
    const int row = m_gridProfiles->GetRow();
    if (row < 1) return;
    // Before the dialog is shown the list has no scroll range: a row below
    // the first four is then put at the bottom of the view, once the list
    // is laid out.
    if (m_gridProfiles->isVisible())
        m_gridProfiles->ShowCell(row, kProfileNumberCol);
    else if (row > kShownProfiles)
        m_gridProfiles->SetTopRow(row - kShownProfiles + 1);
}

// Compares text, so the number must be in the plain form the list is filled with: "7" finds a row
// that "07" would not. Returns -1 when no row has it.
int CElectronicCamDlg::FindListRow(const QString& number) const {
    for (int row = 1; row < m_gridProfiles->GetRows(); ++row)
        if (m_gridProfiles->GetTextMatrix(row, kProfileNumberCol) == number) return row;
    return -1;
}

// Sorts the rows by value, so that 9 comes before 10. Just the texts change places and the cursor
// does not follow them, which is why OnAddProfile sets it afterwards.
void CElectronicCamDlg::SortProfileList() {
    std::vector<std::pair<QString, QString>> rows;
    for (int row = 1; row < m_gridProfiles->GetRows(); ++row)
        rows.emplace_back(m_gridProfiles->GetTextMatrix(row, kProfileNumberCol),
                          m_gridProfiles->GetTextMatrix(row, kProfileSizeCol));
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return LeadingInteger(a.first) < LeadingInteger(b.first);
    });
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        m_gridProfiles->SetTextMatrix(row, kProfileNumberCol, rows[i].first);
        m_gridProfiles->SetTextMatrix(row, kProfileSizeCol, rows[i].second);
    }
}

void CElectronicCamDlg::OnAddProfile() {
    if (!m_pDoc) return;
    const int number = LeadingInteger(m_edNumber->text());
    // Writing the parsed number back as text turns "007" into "7", the form FindListRow can match.
    m_strProfileNumber = QString::number(number);
    // A number already in the list is refused too, as profiles are looked up by their number.
    if (number < 1 || number > kCamMaxProfileNumber || FindListRow(m_strProfileNumber) >= 0) {
        MessageBeep(kCamDialogBeep);
        AfxMessageBox(TranslateString("Invalid profile number"), MB_OK);
        m_edNumber->setText(m_strProfileNumber);
        return;
    }
    // The document comes first, as SelectProfile looks the number up there.
    m_pDoc->InsertProfileSorted(number, 0, std::make_unique<CCamProfile>());
    // The empty middle field is the hidden Type column; the new profile is listed with size 0.
    m_gridProfiles->AddItem(m_strProfileNumber + "\t\t0");
    SelectProfile(number);
    SortProfileList();
    // Moving the cursor selects the row's profile, which is the new one.
    m_gridProfiles->SetRow(FindListRow(m_strProfileNumber));
    if (CMainFrame* frame = GetMainFrame()) frame->SetProjectModified(true);
    m_gridProfiles->AutoSize(0, 2);
    ShowCurrentProfileRow();
    m_edNumber->clear();
}

void CElectronicCamDlg::OnDeleteProfile() {
    if (!m_pDoc) return;
    const int row = m_gridProfiles->GetRow();
    const int number = row > 0 ? static_cast<int>(m_gridProfiles->GetValueMatrix(row, kProfileNumberCol)) : 0;
    auto& profiles = m_pDoc->m_arrProfiles;
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [number](const auto& profile) { return profile->m_nNumber == number; });
    if (found != profiles.end()) {
        // The question comes before any change: an answer other than Yes leaves document and list
        // as they were.
        if (AfxMessageBox(FormatText(TranslateString("Are you sure you want to delete profile %d ?"),
                                     {QString::number(number)}),
                          MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
        // Erasing can free the profile, so neither the dialog nor the sheet may still point at it.
        if (m_pProfile == found->get()) m_pProfile = m_sheet.m_pProfile = nullptr;
        profiles.erase(found);
        m_gridProfiles->RemoveItem(row);
    }
    if (profiles.empty()) {
        m_pProfile = m_sheet.m_pProfile = nullptr;
        // The same state that OnInitDialog sets up for an empty document.
        m_sheet.SetActivePage(CCamPropertySheet::PAGE_FLOW_CHART);
        EnableProfiles(false);
    } else if (m_gridProfiles->GetRow() > 0) {
        // Takes the profile of the row the cursor holds after the removal, since the pages may
        // have been left without one.
        SelectProfile(
            static_cast<int>(m_gridProfiles->GetValueMatrix(m_gridProfiles->GetRow(), kProfileNumberCol)));
    }
    if (CMainFrame* frame = GetMainFrame()) frame->SetProjectModified(true);
}

void CElectronicCamDlg::OnPrint() {
    // The flow chart page has no case here, so printing does nothing on it.
    switch (m_sheet.GetActiveIndex()) {
        case CCamPropertySheet::PAGE_POSITION_SETTING:
            return m_sheet.m_pagePositionSetting.Print();
        case CCamPropertySheet::PAGE_DATA_LIST:
            return m_sheet.m_pageDataList.Print();
        case CCamPropertySheet::PAGE_DATA_GRAPH:
            return m_sheet.m_pageDataGraph.Print();
        default:
            return;
    }
}

void CElectronicCamDlg::ShowCurrentProfileSize(int nSize) {
    // Changes the list's text and not the document; the title row is left alone.
    const int row = m_gridProfiles->GetRow();
    if (row > 0) m_gridProfiles->SetTextMatrix(row, kProfileSizeCol, QString::number(nSize));
}

void CElectronicCamDlg::UpdateCamList() {
    const CMainFrame* frame = GetMainFrame();
    // Stays null when the Cam List isn't open; there is then nothing to refresh.
    auto* view =
        frame && frame->m_pCamFrame ? dynamic_cast<CCamView*>(frame->m_pCamFrame->GetActiveView()) : nullptr;
    if (!view || !m_pDoc) return;
    // Must come before the row is set, because CCamView::OnUpdate puts the cursor on a title row.
    // List row 3 then becomes 2 + 3 - 1 = 4, the same profile in the Cam List.
    m_pDoc->UpdateAllViews(nullptr);
    // The Cam List has one more title row than the profile list.
    if (m_gridProfiles->GetRows() > 1)
        view->GetGrid()->SetRow(view->GetGrid()->GetFixedRows() + m_gridProfiles->GetRow() -
                                m_gridProfiles->GetFixedRows());
}
