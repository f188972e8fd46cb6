#pragma once

// An IPv4 address as four fields, each 0 to 255.
//
// GUI thread only.

#include <QWidget>
#include <cstdint>

class QSpinBox;

class CIPAddressCtrl : public QWidget {
public:
    explicit CIPAddressCtrl(QWidget* pParent = nullptr);

    // The first octet in the high byte.
    uint32_t GetAddress() const;
    void SetAddress(uint32_t address);

private:
    QSpinBox* m_pField[4] = {};
};
