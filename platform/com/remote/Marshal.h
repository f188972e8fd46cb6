#pragma once

// How each parameter of an interface method crosses a process boundary,
// chosen by its type:
//
//   integers, enums, const T& (T plain data)   in, by value
//   const char16_t*                            in, a text (null allowed)
//   char16_t**                                 out, a text in task memory (or null)
//   I* (I an interface)                        in, an object reference
//   I**                                        out, an object reference
//   T* (T with a Codec)                        in and out (null allowed)
//   const T*                                   in (null allowed)
//   std::span<const T>                         in, an array
//   std::span<T>                               in and out, an array
//
// Codec<T> writes one value: plain data as its bytes; Variant and ErrorInfo
// by their parts. An interface whose parameters need something else (an
// address that only its owner may read, for example) specialises Marshal for
// that parameter type (OpaquePointer below).
//
// A Marshal<P> has: Local (what the receiving stub passes to the method),
// writeIn / readIn (caller to object), arg (Local to P), writeOut / readOut
// (object back to caller).

#include <concepts>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/com/ErrorInfo.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Variant.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Wire.h"

namespace platform::com::remote {

template <typename T>
concept Interface = std::derived_from<T, IUnknown>;

template <typename T>
concept PlainData = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !Interface<T>;

template <typename T>
struct Codec;

template <PlainData T>
struct Codec<T> {
    static void write(Connection&, WireWriter& w, const T& v) { w.raw(&v, sizeof v); }
    static void read(Connection&, WireReader& r, T& v) {
        const std::string_view b = r.raw(sizeof v);
        if (b.size() == sizeof v) std::memcpy(&v, b.data(), sizeof v);
    }
};

template <>
struct Codec<Variant> {
    static void write(Connection& c, WireWriter& w, const Variant& v);
    static void read(Connection& c, WireReader& r, Variant& v);
};

template <>
struct Codec<ErrorInfo> {
    static void write(Connection& c, WireWriter& w, const ErrorInfo& v);
    static void read(Connection& c, WireReader& r, ErrorInfo& v);
};

template <typename P>
struct Marshal;

// Values.
template <typename P>
requires(std::is_arithmetic_v<P> || std::is_enum_v<P>) struct Marshal<P> {
    using Local = P;
    static void writeIn(Connection& c, WireWriter& w, P v) { Codec<P>::write(c, w, v); }
    static void readIn(Connection& c, WireReader& r, Local& l) { Codec<P>::read(c, r, l); }
    static P arg(Local& l) { return l; }
    static void writeOut(Connection&, WireWriter&, Local&) {}
    static void readOut(Connection&, WireReader&, P) {}
};

template <typename T>
struct Marshal<const T&> {
    using Local = T;
    static void writeIn(Connection& c, WireWriter& w, const T& v) { Codec<T>::write(c, w, v); }
    static void readIn(Connection& c, WireReader& r, Local& l) { Codec<T>::read(c, r, l); }
    static const T& arg(Local& l) { return l; }
    static void writeOut(Connection&, WireWriter&, Local&) {}
    static void readOut(Connection&, WireReader&, const T&) {}
};

// Texts.
template <>
struct Marshal<const char16_t*> {
    struct Local {
        std::u16string text;
        bool present = false;
    };
    static void writeIn(Connection&, WireWriter& w, const char16_t* s) { w.wideText(s); }
    static void readIn(Connection&, WireReader& r, Local& l) { l.text = r.wideText(l.present); }
    static const char16_t* arg(Local& l) { return l.present ? l.text.c_str() : nullptr; }
    static void writeOut(Connection&, WireWriter&, Local&) {}
    static void readOut(Connection&, WireReader&, const char16_t*) {}
};

// A copy of `text` in task memory, which the receiver frees.
char16_t* taskText(const std::u16string& text);

template <>
struct Marshal<char16_t**> {
    struct Local {
        char16_t* text = nullptr;
        bool present = false;
        Local() = default;
        Local(const Local&) = delete;
        ~Local() { taskFree(text); }
    };
    static void writeIn(Connection&, WireWriter& w, char16_t** p) { w.u8(p ? 1 : 0); }
    static void readIn(Connection&, WireReader& r, Local& l) { l.present = r.u8() != 0; }
    static char16_t** arg(Local& l) { return l.present ? &l.text : nullptr; }
    static void writeOut(Connection&, WireWriter& w, Local& l) { w.wideText(l.text); }
    static void readOut(Connection&, WireReader& r, char16_t** p) {
        bool present = false;
        const std::u16string text = r.wideText(present);
        if (p) *p = present && r.ok() ? taskText(text) : nullptr;
    }
};

// Objects.
template <Interface I>
struct Marshal<I*> {
    using Local = ComPtr<I>;
    static void writeIn(Connection& c, WireWriter& w, I* p) { c.writeInterface(w, p, I::iid); }
    static void readIn(Connection& c, WireReader& r, Local& l) {
        void* raw = nullptr;
        if (succeeded(c.readInterface(r, I::iid, &raw))) l = ComPtr<I>::adopt(static_cast<I*>(raw));
    }
    static I* arg(Local& l) { return l.get(); }
    static void writeOut(Connection&, WireWriter&, Local&) {}
    static void readOut(Connection&, WireReader&, I*) {}
};

template <Interface I>
struct Marshal<I**> {
    struct Local {
        I* object = nullptr;
        bool present = false;
        Local() = default;
        Local(const Local&) = delete;
        ~Local() {
            if (object) object->Release();
        }
    };
    static void writeIn(Connection&, WireWriter& w, I** p) { w.u8(p ? 1 : 0); }
    static void readIn(Connection&, WireReader& r, Local& l) { l.present = r.u8() != 0; }
    static I** arg(Local& l) { return l.present ? &l.object : nullptr; }
    static void writeOut(Connection& c, WireWriter& w, Local& l) { c.writeInterface(w, l.object, I::iid); }
    static void readOut(Connection& c, WireReader& r, I** p) {
        void* raw = nullptr;
        c.readInterface(r, I::iid, &raw);
        if (p)
            *p = static_cast<I*>(raw);
        else if (raw)
            static_cast<I*>(raw)->Release();
    }
};

// Values passed by address: in and out.
template <typename T>
requires(!Interface<T> && !std::is_same_v<std::remove_const_t<T>, char16_t> && !std::is_void_v<T> &&
         !std::is_pointer_v<T>) struct Marshal<T*> {
    using Value = std::remove_const_t<T>;
    static constexpr bool kOut = !std::is_const_v<T>;
    struct Local {
        Value value{};
        bool present = false;
    };
    static void writeIn(Connection& c, WireWriter& w, T* p) {
        w.u8(p ? 1 : 0);
        if (p) Codec<Value>::write(c, w, *p);
    }
    static void readIn(Connection& c, WireReader& r, Local& l) {
        l.present = r.u8() != 0;
        if (l.present) Codec<Value>::read(c, r, l.value);
    }
    static T* arg(Local& l) { return l.present ? &l.value : nullptr; }
    static void writeOut(Connection& c, WireWriter& w, Local& l) {
        if constexpr (kOut)
            if (l.present) Codec<Value>::write(c, w, l.value);
    }
    static void readOut(Connection& c, WireReader& r, T* p) {
        if constexpr (kOut)
            if (p) {
                Value v{};
                Codec<Value>::read(c, r, v);
                if (r.ok()) *p = std::move(v);
            }
    }
};

// Arrays.
template <typename T>
struct Marshal<std::span<const T>> {
    struct Local {
        std::vector<T> items;
    };
    static void writeIn(Connection& c, WireWriter& w, std::span<const T> items) {
        w.u32(static_cast<uint32_t>(items.size()));
        for (const T& item : items) Codec<T>::write(c, w, item);
    }
    static void readIn(Connection& c, WireReader& r, Local& l) {
        const uint32_t n = r.u32();
        for (uint32_t i = 0; i < n && r.ok() && !r.atEnd(); ++i) Codec<T>::read(c, r, l.items.emplace_back());
        if (l.items.size() != n) r.fail();
    }
    static std::span<const T> arg(Local& l) { return l.items; }
    static void writeOut(Connection&, WireWriter&, Local&) {}
    static void readOut(Connection&, WireReader&, std::span<const T>) {}
};

// Arrays the receiver may change: in and out.
template <typename T>
requires(!std::is_const_v<T>) struct Marshal<std::span<T>> {
    struct Local {
        std::vector<T> items;
    };
    static void writeIn(Connection& c, WireWriter& w, std::span<T> items) {
        Marshal<std::span<const T>>::writeIn(c, w, items);
    }
    static void readIn(Connection& c, WireReader& r, Local& l) {
        typename Marshal<std::span<const T>>::Local in;
        Marshal<std::span<const T>>::readIn(c, r, in);
        l.items = std::move(in.items);
    }
    static std::span<T> arg(Local& l) { return l.items; }
    static void writeOut(Connection& c, WireWriter& w, Local& l) {
        for (const T& item : l.items) Codec<T>::write(c, w, item);
    }
    static void readOut(Connection& c, WireReader& r, std::span<T> items) {
        for (T& item : items) Codec<T>::read(c, r, item);
    }
};

// An address the receiver keeps and hands back but never reads: it means
// something only in the process that gave it. Interfaces specialise
// Marshal<T*> with this for such parameters.
template <typename T>
struct OpaquePointer {
    using Local = T*;
    static void writeIn(Connection&, WireWriter& w, T* p) { w.u64(reinterpret_cast<uintptr_t>(p)); }
    static void readIn(Connection&, WireReader& r, Local& l) { l = reinterpret_cast<T*>(r.u64()); }
    static T* arg(Local& l) { return l; }
    static void writeOut(Connection&, WireWriter&, Local&) {}
    static void readOut(Connection&, WireReader&, T*) {}
};

}  // namespace platform::com::remote
