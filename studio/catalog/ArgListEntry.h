#pragma once

// One named value of a list-type command argument ("On" = 1).

#include <QString>
#include <cstdint>

class CArgListEntry {
public:
    QString m_strName;
    int32_t m_nValue = 0;
};
