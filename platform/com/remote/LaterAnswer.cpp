/*
 * Lets a peer's call be answered after the function that runs it has returned. The running call's
 * Offer sits in a thread-local pointer; once a stub has handed it the function that writes the out
 * parameters, take() can turn it into a LaterAnswer. From then on that object owes the caller one
 * reply: the result passed to give(), or a failure if it is destroyed ungiven.
 */
#include "platform/com/remote/LaterAnswer.h"

#include <utility>

#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Wire.h"

namespace platform::com::remote {
namespace {

// The offer of the peer's call that the calling thread runs.
thread_local LaterAnswer::Offer* currentOffer = nullptr;

}  // namespace

// Offers nest: one made while another is current hides it and puts it back when destroyed, so they
// must end on the same thread, innermost first.
LaterAnswer::Offer::Offer(std::shared_ptr<Connection> link, uint64_t callId)
    : link_(std::move(link)), callId_(callId), outer_(std::exchange(currentOffer, this)) {}

LaterAnswer::Offer::~Offer() {
    currentOffer = outer_;
}

void LaterAnswer::Offer::keepsArguments(WriteOuts writeOuts) {
    if (currentOffer) currentOffer->writeOuts_ = std::move(writeOuts);
}

bool LaterAnswer::Offer::takenNow() {
    return currentOffer && currentOffer->taken_;
}

std::shared_ptr<LaterAnswer> LaterAnswer::take() {
    Offer* offer = currentOffer;
    // Without kept arguments the out parameters would be gone by the time of give(), so such a
    // call has to be answered as it returns.
    if (!offer || !offer->link_ || offer->taken_ || !offer->writeOuts_) return nullptr;
    offer->taken_ = true;
    return std::shared_ptr<LaterAnswer>(
        new LaterAnswer(offer->link_, offer->callId_, std::move(offer->writeOuts_)));
}

bool LaterAnswer::answeredOnReturn() {
    const Offer* offer = currentOffer;
    // Tests taken_ first, because take() has moved writeOuts_ away by then.
    return offer && offer->link_ && (offer->taken_ || !offer->writeOuts_);
}

LaterAnswer::LaterAnswer(std::shared_ptr<Connection> link, uint64_t callId, WriteOuts writeOuts)
    : link_(std::move(link)), callId_(callId), writeOuts_(std::move(writeOuts)) {}

LaterAnswer::~LaterAnswer() {
    if (link_) {
        link_->endRunning(callId_);
        link_->sendReturn(callId_, RPC_E_SERVERFAULT, {});
    }
}

void LaterAnswer::give(HRESULT result) {
    // Emptying link_ first makes a second give() and the destructor send nothing.
    const std::shared_ptr<Connection> link = std::move(link_);
    if (!link) return;
    WireWriter out;
    writeOuts_(*link, out);
    writeOuts_ = nullptr;  // lets go of the arguments
    link->endRunning(callId_);
    link->sendReturn(callId_, result, out.data());
}

}  // namespace platform::com::remote
