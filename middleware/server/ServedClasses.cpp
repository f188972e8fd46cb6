/*
 * Enters the server's classes in the process's class table and takes them out again. One table
 * pairs each class id with the serve() instance that makes its factory, and both directions walk
 * it, so a class added there is registered and revoked alike. The module count given to
 * serveClasses() goes on to each factory.
 */
#include "middleware/server/ServedClasses.h"

#include "middleware/server/CategoryManager.h"
#include "middleware/server/CommsObject.h"
#include "middleware/server/ConfigObject.h"
#include "middleware/server/DataObject.h"
#include "middleware/server/DbmsObject.h"
#include "middleware/server/ItemFactory.h"
#include "middleware/server/StatisticsObject.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ObjectFactory.h"
#include "protocol/ServerIds.h"

namespace middleware {
namespace {

namespace com = platform::com;

template <typename T>
void serve(const com::Guid& classId, com::ModuleCount& module) {
    auto* factory = new com::ObjectFactory<T>(module);
    com::registerClassObject(classId, factory);
    // Gives up this function's own reference, so the factory lives on by the table's.
    factory->Release();
}

struct ServedClass {
    const com::Guid& id;
    void (*serve)(const com::Guid& classId, com::ModuleCount& module);
};
const ServedClass kServed[] = {
    {CLSID_RLYDbms, &serve<DbmsObject>},
    {CLSID_RLYConfig, &serve<ConfigObject>},
    {CLSID_RLYComms, &serve<CommsObject>},
    {CLSID_RLYData, &serve<DataObject>},
    {CLSID_RLYItemFactory, &serve<ItemFactory>},
    {CLSID_RLYCategoryManager, &serve<CategoryManager>},
    {CLSID_RLYStatistics, &serve<StatisticsObject>},
};

}  // namespace

void serveClasses(com::ModuleCount& module) {
    for (const ServedClass& served : kServed) served.serve(served.id, module);
}

void revokeServedClasses() {
    for (const ServedClass& served : kServed) com::revokeClassObject(served.id);
}

}  // namespace middleware
