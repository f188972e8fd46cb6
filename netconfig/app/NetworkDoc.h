#pragma once

// QF-Net's document. It holds no data of its own: the project lives in the
// middleware, and opening a document asks the view to open the file (a
// middleware project, or a table file by its extension).
//
// GUI thread only.

#include <cstdint>

#include "framework/doc/Document.h"

class CNetworkDoc : public CDocument {
public:
    // A memory project an automation client handed over is never replaced
    // by a file.
    bool OnOpenDocument(const QString& path) override;

    int32_t GetValue() const { return m_nValue; }
    void SetValue(int32_t value) { m_nValue = value; }

private:
    int32_t m_nValue = 0;
};
