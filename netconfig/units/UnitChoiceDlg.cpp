/*
 * Offers units 0 to 15 in a combo box and keeps a type label and the derived dialog in step with
 * the choice. ReadUnits asks for the list, the derived dialog hands the reply to TakeList, and
 * ShowLines rebuilds the lines. Rebuilding blocks the combo's signals and ends with one direct
 * OnSelectionChanged call. MakeUnits has to run before the combo is used, while the type label may
 * be missing.
 */
#include "units/UnitChoiceDlg.h"

#include <QComboBox>
#include <QLabel>

#include "plc/CommandCodes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "units/UnitIds.h"

namespace {}  // namespace

QComboBox* CUnitChoiceDlg::MakeUnits() {
    m_pUnits = MakeUnitList(IDC_UNIT_LIST);
    connect(m_pUnits, &QComboBox::currentIndexChanged, this, [this] { OnSelectionChanged(); });
    return m_pUnits;
}

QLabel* CUnitChoiceDlg::MakeTypeText() {
    m_pType = new QLabel(this);
    SetDlgCtrlID(m_pType, IDC_UNIT_TYPE_NAME);
    return m_pType;
}

int CUnitChoiceDlg::GetUnit() const {
    const QVariant unit = m_pUnits->currentData();
    // The failure line is added without item data, so it gives -1 too.
    return unit.isValid() ? unit.toInt() : -1;
}

QString CUnitChoiceDlg::GetTypeText() const {
    return m_pType ? m_pType->text() : QString();
}

void CUnitChoiceDlg::ReadUnits() {
    CParameterBlock block;
    if (!UnitBlock(block, kEveryUnit, false) || RLY_CODE(Send(kCmdUnitList, &block)) != 0) ReadFailed();
}

void CUnitChoiceDlg::ReadFailed() {
    const QSignalBlocker blocker(m_pUnits);
    m_pUnits->clear();
    m_pUnits->addItem(tr("Failed to read unit"));
    OnSelectionChanged();
}

bool CUnitChoiceDlg::TakeList(void* pResults, uint16_t wResult) {
    if (Failed(wResult)) {
        ReadFailed();
        return false;
    }
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    const auto list = first ? CUnitList::Read(*first) : std::nullopt;
    // A malformed reply leaves both the combo and m_list as they were.
    if (!list) return false;
    m_list = *list;
    return true;
}

void CUnitChoiceDlg::ShowLines(const CUnitList& list, int unit) {
    m_list = list;
    {
        const QSignalBlocker blocker(m_pUnits);
        m_pUnits->clear();
        for (int u = 0; u < CUnitList::kUnits; ++u) m_pUnits->addItem(UnitLine(list, u, true), u);
        // findData gives -1 for a unit outside 0 to 15, which leaves nothing selected and the type
        // text empty.
        m_pUnits->setCurrentIndex(m_pUnits->findData(unit));
    }
    OnSelectionChanged();
}

void CUnitChoiceDlg::OnSelectionChanged() {
    const int unit = GetUnit();
    if (m_pType) m_pType->setText(unit < 0 ? QString() : UnitTypeText(m_list, unit));
    OnUnitChosen();
}
