/*
 * Makes the middleware's item objects for configuration strings, keeps them per client instance,
 * and asks the category manager whether a device type has one. The keeping function looks in the
 * instance's map first and falls back on the creating one, which needs the instance's data object
 * and a new factory for each call.
 */
#include "frame/DeviceComponents.h"

#include "frame/RlyapiApp.h"
#include "frame/TextOut.h"
#include "platform/com/Creation.h"
#include "platform/com/TaskMemory.h"
#include "protocol/IRLYCategoryManager.h"
#include "protocol/ServerIds.h"

namespace com = platform::com;

com::HRESULT CreateDeviceConfigurationComponent(const std::string& config,
                                                com::ComPtr<middleware::IRLYItem>& component) {
    // Cleared first, so that the early returns do not leave the caller with an earlier component.
    component.reset();
    middleware::IRLYData* data = CRlyapiApp::Get().GetData();
    if (!data) return com::E_POINTER;
    com::ComPtr<middleware::IRLYItemFactory> factory;
    if (com::failed(com::createInstance(middleware::CLSID_RLYItemFactory, factory)) || !factory)
        return com::E_FAIL;
    std::string text = config;
    // For {abc}, five characters long, this takes three from position 1 and gives abc; a lone {
    // gives an empty text.
    if (!text.empty() && text.front() == '{') text = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";
    return factory->CreateItem(data, rlyapi::Wide(text.c_str()).c_str(), component.put());
}

com::HRESULT GetDeviceConfigurationComponent(const std::string& config,
                                             com::ComPtr<middleware::IRLYItem>& component) {
    component.reset();
    CRLYInstance* instance = CRlyapiApp::Get().GetInstance();
    if (!instance) return com::E_POINTER;
    // The key is the string as the caller gave it, with its braces if it has them.
    if (const auto it = instance->m_mapComponents.find(config); it != instance->m_mapComponents.end()) {
        component = it->second;
        return com::S_OK;
    }
    const com::HRESULT hr = CreateDeviceConfigurationComponent(config, component);
    // A failure or an empty answer is not kept, so the next call for the string tries again.
    if (com::succeeded(hr) && component) instance->m_mapComponents[config] = component;
    return hr;
}

bool HasDeviceConfigurationComponent(const RLYITEMINFO& record) {
    com::ComPtr<middleware::IRLYCategoryManager> manager;
    if (com::failed(com::createInstance(middleware::CLSID_RLYCategoryManager, manager)) || !manager)
        return false;
    const std::u16string path = u"COMPONENTS\\DeviceConfigurations\\" + middleware::fieldText(record.szName);
    char16_t* name = nullptr;
    const bool found = com::succeeded(manager->FindCategory(path.c_str(), &name));
    // Whether the category was found is all that counts; the name returned with it is task memory
    // that has to be freed here.
    com::taskFree(name);
    return found;
}
