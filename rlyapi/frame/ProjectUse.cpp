/*
 * Pairs each BeginUse with one EndUse around a held project reference.
 */
#include "frame/ProjectUse.h"

#include <utility>

#include "frame/RlyapiApp.h"

CProjectUse::~CProjectUse() {
    reset();
}

void CProjectUse::Use(uint16_t hProject) {
    reset();
    CRlyapiApp::Get().BeginUse(hProject);
    m_hProject = hProject;
    m_bCounted = true;
}

void CProjectUse::Take(platform::com::ComPtr<middleware::IRLYProject> project) {
    ComPtr::operator=(std::move(project));
}

void CProjectUse::reset() {
    ComPtr::reset();
    // The exchange clears the flag, so a repeated reset, as from the destructor, ends no use
    // twice.
    if (std::exchange(m_bCounted, false)) CRlyapiApp::Get().EndUse(m_hProject);
}
