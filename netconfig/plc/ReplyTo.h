#pragma once

// How a reply procedure hands a PLC command's reply to the object that
// sent the command. The middleware calls a plain function with the lParam
// the command went out with: the object itself, as the type that
// registered it (the window, or the base class whose constructor made the
// window's command helper). Each reply procedure passes the reply on
// through this one template to the member that takes it:
//
//     int32_t CEchoTest::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults,
//                                         uint16_t wResult, intptr_t lParam) {
//         return ReplyTo<&CEchoTest::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
//     }
//
// The member takes (wCommand, pResults, wResult), or hPLC before them.
//
// Any thread: the reply's thread.

#include <cstdint>
#include <type_traits>

namespace reply_to {

template <class Member>
struct ClassOf;

template <class Class, class Result, class... Args>
struct ClassOf<Result (Class::*)(Args...)> {
    using type = Class;
};

}  // namespace reply_to

template <auto Handler, class Registered = typename reply_to::ClassOf<decltype(Handler)>::type>
int32_t ReplyTo(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult, intptr_t lParam) {
    using Receiver = typename reply_to::ClassOf<decltype(Handler)>::type;
    auto* receiver = static_cast<Receiver*>(reinterpret_cast<Registered*>(lParam));
    if constexpr (std::is_invocable_v<decltype(Handler), Receiver*, uint16_t, uint16_t, void*, uint16_t>)
        return (receiver->*Handler)(hPLC, wCommand, pResults, wResult);
    else
        return (receiver->*Handler)(wCommand, pResults, wResult);
}
