/*
 * Registers the shared message name once and keeps the result, even a 0, for later calls.
 */
#include "support/NetworkMessage.h"

#include "platform/message/RegisteredMessage.h"

UINT NetworkMessage() {
    static const UINT number = platform::message::registerMessage("WM_VEXTOR_RLY_NETWORK_MESSAGE");
    return number;
}
