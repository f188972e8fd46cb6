#pragma once

// The value of a dispatch argument, result or property: empty, a 16- or
// 32-bit integer, a boolean, a UTF-8 string, an error code, a window handle
// or an object reference. An object reference holds one reference of its
// own: copying adds one, moving hands it over (the source becomes empty),
// clearing releases it.
//
// Conversions follow automation's rules where callers rely on them: empty is
// 0, false and ""; true is -1 as a number and "True" as text; text converts
// to a number when it is a decimal number (blanks around it allowed) and to a
// boolean when it is "true" or "false" in any case or a number. Window handles
// and integers convert to a window handle; a handle converts to nothing else.
// A conversion that cannot be made gives DISP_E_TYPEMISMATCH, a number out of
// the target's range DISP_E_OVERFLOW; the output is then left unchanged.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/com/ComPtr.h"

namespace platform::com {

class IDispatch;

enum class VariantType { Empty, Int16, Int32, Bool, String, Error, Window, Unknown, Dispatch };

class Variant {
public:
    Variant();
    Variant(int16_t value);
    Variant(int32_t value);
    Variant(bool value);
    Variant(std::string value);
    Variant(const char* value);
    Variant(IUnknown* object);  // adds a reference; null is allowed (an empty reference)
    Variant(IDispatch* object);
    static Variant error(HRESULT code);
    static Variant window(intptr_t handle);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    VariantType type() const;
    bool isEmpty() const { return type() == VariantType::Empty; }
    void clear();

    HRESULT toInt16(int16_t& out) const;
    HRESULT toInt32(int32_t& out) const;
    HRESULT toBool(bool& out) const;
    HRESULT toString(std::string& out) const;
    HRESULT toError(HRESULT& out) const;               // error codes only
    HRESULT toWindow(intptr_t& out) const;             // window handles and integers
    HRESULT toUnknown(ComPtr<IUnknown>& out) const;    // object references only
    HRESULT toDispatch(ComPtr<IDispatch>& out) const;  // asks an IUnknown reference for IDispatch

private:
    struct ErrorCode {
        HRESULT code;
    };
    struct WindowHandle {
        intptr_t handle;
    };
    // In the order of VariantType.
    using Value = std::variant<std::monostate, int16_t, int32_t, bool, std::string, ErrorCode, WindowHandle,
                               ComPtr<IUnknown>, ComPtr<IDispatch>>;

    explicit Variant(Value value);
    HRESULT toInt64(int64_t& out) const;

    Value value_;
};

}  // namespace platform::com
