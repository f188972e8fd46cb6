/*
 * Binds each listed entry point by its own name; one that is absent is noted and the rest are
 * still bound.
 */
#include "studio/tuning/TvZeltaLibrary.h"

CTvZeltaLibrary::CTvZeltaLibrary(const std::filesystem::path& file) : m_library(file) {
    if (!m_library.isLoaded()) {
        m_missing << QString::fromStdString(m_library.path().string());
        return;
    }
#define TVZELTA_BIND_ENTRY(name)                         \
    name = m_library.function<decltype(&::name)>(#name); \
    if (!name) m_missing << QStringLiteral(#name);
    TVZELTA_ANALYSIS_ENTRIES(TVZELTA_BIND_ENTRY)
#undef TVZELTA_BIND_ENTRY
}
