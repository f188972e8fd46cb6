#pragma once

// A command's definition as the catalog and the program lines hold it. A
// definition never changes once made, so a copy is as good as a definition
// of its own: copies share one, and copying a program line or the catalog
// entry it was made from copies a pointer instead of some 2 KB of texts.

#include <memory>

#include "studio/catalog/CommandDef.h"

class SharedCommandDef {
public:
    // The empty definition.
    SharedCommandDef();
    explicit SharedCommandDef(CCommandDef def);

    const CCommandDef& operator*() const { return *m_pDef; }
    const CCommandDef* operator->() const { return m_pDef.get(); }

private:
    std::shared_ptr<const CCommandDef> m_pDef;
};
