/*
 * Shows a 32-bit address in four number fields; the fields are the only store, so reading it back
 * rebuilds the value.
 */
#include "controls/IPAddressCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

CIPAddressCtrl::CIPAddressCtrl(QWidget* pParent) : QWidget(pParent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        if (i) layout->addWidget(new QLabel(QStringLiteral("."), this));
        m_pField[i] = new QSpinBox(this);
        m_pField[i]->setRange(0, 255);
        m_pField[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        layout->addWidget(m_pField[i]);
    }
}

uint32_t CIPAddressCtrl::GetAddress() const {
    uint32_t address = 0;
    // Each round moves the earlier octets up by eight bits: 1, 2, 3, 4 become 0x01020304.
    for (const QSpinBox* field : m_pField) address = address << 8 | static_cast<uint32_t>(field->value());
    return address;
}

void CIPAddressCtrl::SetAddress(uint32_t address) {
    // Shifts by 24, 16, 8 and 0, the reverse of GetAddress.
    for (int i = 0; i < 4; ++i) m_pField[i]->setValue(static_cast<int>(address >> (24 - 8 * i) & 0xFF));
}
