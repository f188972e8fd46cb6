#pragma once

// The messages of a network unit's error-log codes, one table per kind of
// network: lines "0x" + four hexadecimal digits, a tab and the message,
// filled by each kind's subclass.
//
// Plain values; GUI thread (the texts go through the translation hook).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>

class CUnitErrorCodes {
public:
    virtual ~CUnitErrorCodes() = default;

    // The table of the network ("TESSELLINK", "VEXLINK", "ETHERNET",
    // "ETNTCPFINS", "DEVICENET"); none for any other.
    static std::unique_ptr<CUnitErrorCodes> ForNetwork(const std::string& network);

    // The message of the code; empty when the table has none.
    QString Lookup(uint16_t code) const;

protected:
    virtual void Fill(QStringList& lines) const = 0;

private:
    mutable QStringList m_lines;
};
