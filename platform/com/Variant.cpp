/*
 * Keeps a tagged value in a std::variant whose alternative index doubles as the type tag. The
 * integer conversions and the numeric half of toBool go through toInt64, which widens what is held
 * to 64 bits; the caller then narrows the result or tests it for zero. Text, error, window and
 * object conversions look at the held alternative directly. Outputs are written just before S_OK
 * is returned, which is what leaves them unchanged on failure.
 */
#include "platform/com/Variant.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <utility>

#include "platform/com/IDispatch.h"

namespace platform::com {
namespace {

// The result is a view into the caller's text, so it must not outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

HRESULT parseNumber(std::string_view text, int64_t& out) {
    text = trimmed(text);
    // from_chars takes a minus sign but no plus sign, so a plus is stripped here; without the
    // second check "+-5" would then pass as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return DISP_E_TYPEMISMATCH;
    }
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
    // Parsing stops at the first character that is no digit, so "1.5" ends at the point and is
    // refused rather than read as 1.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return DISP_E_TYPEMISMATCH;
    out = value;
    return S_OK;
}

// For example, 40000 overflows an int16_t (at most 32767) but fits an int32_t.
template <typename T>
HRESULT narrowed(int64_t value, T& out) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return DISP_E_OVERFLOW;
    out = static_cast<T>(value);
    return S_OK;
}

}  // namespace

Variant::Variant() = default;
Variant::Variant(int16_t value) : value_(value) {}
Variant::Variant(int32_t value) : value_(value) {}
Variant::Variant(bool value) : value_(value) {}
Variant::Variant(std::string value) : value_(std::move(value)) {}
// A null pointer becomes a String without characters, not an Empty value; std::string cannot be
// built from null.
Variant::Variant(const char* value) : value_(std::string(value ? value : "")) {}
Variant::Variant(IUnknown* object) : value_(ComPtr<IUnknown>(object)) {}
Variant::Variant(IDispatch* object) : value_(ComPtr<IDispatch>(object)) {}
Variant::Variant(Value value) : value_(std::move(value)) {}

Variant Variant::error(HRESULT code) {
    return Variant(Value(ErrorCode{code}));
}
Variant Variant::window(intptr_t handle) {
    return Variant(Value(WindowHandle{handle}));
}

Variant::Variant(const Variant& other) = default;
// A plain variant move would leave the source holding its old alternative in a moved-from state;
// the exchange makes its type Empty.
Variant::Variant(Variant&& other) noexcept : value_(std::exchange(other.value_, std::monostate())) {}
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept {
    // The old value is moved out before the assignment, so moving a variant onto itself keeps its
    // value.
    value_ = std::exchange(other.value_, std::monostate());
    return *this;
}
Variant::~Variant() = default;

VariantType Variant::type() const {
    // Holds only while Value lists its alternatives in the order of VariantType; a new type must
    // go at the same position in both.
    return static_cast<VariantType>(value_.index());
}

void Variant::clear() {
    value_ = std::monostate();
}

// The common ground of the integer conversions.
HRESULT Variant::toInt64(int64_t& out) const {
    switch (type()) {
        case VariantType::Empty:
            out = 0;
            return S_OK;
        case VariantType::Int16:
            out = std::get<int16_t>(value_);
            return S_OK;
        case VariantType::Int32:
            out = std::get<int32_t>(value_);
            return S_OK;
        case VariantType::Bool:
            out = std::get<bool>(value_) ? -1 : 0;
            return S_OK;
        case VariantType::String:
            return parseNumber(std::get<std::string>(value_), out);
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

HRESULT Variant::toInt16(int16_t& out) const {
    int64_t value = 0;
    const HRESULT hr = toInt64(value);
    return failed(hr) ? hr : narrowed(value, out);
}

HRESULT Variant::toInt32(int32_t& out) const {
    int64_t value = 0;
    const HRESULT hr = toInt64(value);
    return failed(hr) ? hr : narrowed(value, out);
}

HRESULT Variant::toBool(bool& out) const {
    // The words are tried first, since parseNumber would refuse them; other text must be a number,
    // so "0" gives false and "yes" a type mismatch.
    if (const auto* text = std::get_if<std::string>(&value_)) {
        const std::string_view word = trimmed(*text);
        if (equalsNoCase(word, "true") || equalsNoCase(word, "false")) {
            out = equalsNoCase(word, "true");
            return S_OK;
        }
    }
    int64_t value = 0;
    const HRESULT hr = toInt64(value);
    if (failed(hr)) return hr;
    // Tested at 64 bits without narrowing, so the text "3000000000" is true although toInt32
    // overflows on it.
    out = value != 0;
    return S_OK;
}

HRESULT Variant::toString(std::string& out) const {
    switch (type()) {
        case VariantType::String:
            out = std::get<std::string>(value_);
            return S_OK;
        case VariantType::Bool:
            out = std::get<bool>(value_) ? "True" : "False";
            return S_OK;
        case VariantType::Empty:
            out.clear();
            return S_OK;
        case VariantType::Int16:
            out = std::to_string(std::get<int16_t>(value_));
            return S_OK;
        case VariantType::Int32:
            out = std::to_string(std::get<int32_t>(value_));
            return S_OK;
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

HRESULT Variant::toError(HRESULT& out) const {
    const auto* error = std::get_if<ErrorCode>(&value_);
    if (!error) return DISP_E_TYPEMISMATCH;
    out = error->code;
    return S_OK;
}

// Does not use toInt64, which would also let empty values, booleans and numeric text through as
// handles.
HRESULT Variant::toWindow(intptr_t& out) const {
    switch (type()) {
        case VariantType::Window:
            out = std::get<WindowHandle>(value_).handle;
            return S_OK;
        case VariantType::Int16:
            out = std::get<int16_t>(value_);
            return S_OK;
        case VariantType::Int32:
            out = std::get<int32_t>(value_);
            return S_OK;
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

HRESULT Variant::toUnknown(ComPtr<IUnknown>& out) const {
    if (const auto* object = std::get_if<ComPtr<IUnknown>>(&value_)) {
        out = *object;
        return S_OK;
    }
    if (const auto* object = std::get_if<ComPtr<IDispatch>>(&value_)) {
        // Builds a new IUnknown reference from the raw pointer; the variant keeps its own.
        out = ComPtr<IUnknown>(object->get());
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT Variant::toDispatch(ComPtr<IDispatch>& out) const {
    if (const auto* object = std::get_if<ComPtr<IDispatch>>(&value_)) {
        out = *object;
        return S_OK;
    }
    const auto* object = std::get_if<ComPtr<IUnknown>>(&value_);
    if (!object) return DISP_E_TYPEMISMATCH;
    // A null reference has no object to ask for IDispatch, so it converts to a null reference and
    // succeeds.
    if (!*object) {
        out.reset();
        return S_OK;
    }
    // Queried into a local so that `out` keeps its old reference on failure; whatever error the
    // query gives is reported as a type mismatch.
    ComPtr<IDispatch> dispatch;
    if (failed(object->as(dispatch))) return DISP_E_TYPEMISMATCH;
    out = std::move(dispatch);
    return S_OK;
}

}  // namespace platform::com
