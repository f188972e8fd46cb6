/*
 * Puts variants and error records on the wire and reads them back, and copies text into task
 * memory. A variant travels as one type byte and then a payload whose form depends on that type,
 * so each case in write() needs its exact counterpart in read(). Interface pointers inside a
 * variant go through the Connection, which is why both directions take one.
 */
#include "platform/com/remote/Marshal.h"

#include "platform/com/IDispatch.h"

namespace platform::com::remote {

// The size counts the terminator: a text of two units takes three, 6 bytes. An empty text still
// gives an allocated string, so null means only that the allocation failed.
char16_t* taskText(const std::u16string& text) {
    auto* out = static_cast<char16_t*>(taskAlloc((text.size() + 1) * sizeof(char16_t)));
    if (!out) return nullptr;
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = u'\0';
    return out;
}

void Codec<Variant>::write(Connection& c, WireWriter& w, const Variant& v) {
    const VariantType type = v.type();
    // The enum's numeric values are part of the wire format: both processes must number the types
    // alike, and each value must fit in a byte.
    w.u8(static_cast<uint8_t>(type));
    switch (type) {
        case VariantType::Empty:
            break;
        case VariantType::Int16: {
            int16_t x = 0;
            v.toInt16(x);
            // The sign survives the unsigned trip: -1 goes out as 0xFFFF and read() casts it back
            // to -1.
            w.u16(static_cast<uint16_t>(x));
            break;
        }
        case VariantType::Int32: {
            int32_t x = 0;
            v.toInt32(x);
            w.i32(x);
            break;
        }
        case VariantType::Bool: {
            bool x = false;
            v.toBool(x);
            w.u8(x ? 1 : 0);
            break;
        }
        case VariantType::String: {
            std::string x;
            v.toString(x);
            w.text(x);
            break;
        }
        case VariantType::Error: {
            HRESULT x = S_OK;
            v.toError(x);
            w.i32(x);
            break;
        }
        case VariantType::Window: {
            intptr_t x = 0;
            v.toWindow(x);
            // Sent as 64 bits whatever the size of a pointer here, so that the payload's length is
            // fixed.
            w.u64(static_cast<uint64_t>(x));
            break;
        }
        case VariantType::Unknown: {
            ComPtr<IUnknown> x;
            v.toUnknown(x);
            // The interface id passed here must be the one read() asks for under the same type
            // byte.
            c.writeInterface(w, x.get(), IUnknown::iid);
            break;
        }
        case VariantType::Dispatch: {
            ComPtr<IDispatch> x;
            v.toDispatch(x);
            c.writeInterface(w, x.get(), IDispatch::iid);
            break;
        }
    }
}

void Codec<Variant>::read(Connection& c, WireReader& r, Variant& v) {
    // The byte comes from the peer and may match no enumerator; default then fails the reader and
    // leaves v as it was. A stub sees that through in.ok() and returns RPC_E_INVALID_DATAPACKET
    // without calling its method.
    switch (static_cast<VariantType>(r.u8())) {
        case VariantType::Empty:
            v = Variant();
            break;
        case VariantType::Int16:
            v = Variant(static_cast<int16_t>(r.u16()));
            break;
        case VariantType::Int32:
            v = Variant(r.i32());
            break;
        case VariantType::Bool:
            v = Variant(r.u8() != 0);
            break;
        case VariantType::String:
            v = Variant(r.text());
            break;
        case VariantType::Error:
            v = Variant::error(r.i32());
            break;
        case VariantType::Window:
            v = Variant::window(static_cast<intptr_t>(r.u64()));
            break;
        case VariantType::Unknown: {
            void* raw = nullptr;
            c.readInterface(r, IUnknown::iid, &raw);
            // adopt() takes over the reference that came with raw, and object gives it up at the
            // end of the block, so v has to hold one of its own. If nothing was read, raw is still
            // null.
            auto object = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(raw));
            v = Variant(object.get());
            break;
        }
        case VariantType::Dispatch: {
            void* raw = nullptr;
            c.readInterface(r, IDispatch::iid, &raw);
            auto object = ComPtr<IDispatch>::adopt(static_cast<IDispatch*>(raw));
            v = Variant(object.get());
            break;
        }
        default:
            r.fail();
    }
}

// The fields carry no tags, so their order and widths alone tell them apart: a change here needs
// the same change in read().
void Codec<ErrorInfo>::write(Connection&, WireWriter& w, const ErrorInfo& v) {
    w.i32(v.code);
    w.text(v.source);
    w.text(v.description);
    w.text(v.helpFile);
    w.u32(v.helpContext);
}

void Codec<ErrorInfo>::read(Connection&, WireReader& r, ErrorInfo& v) {
    v.code = r.i32();
    v.source = r.text();
    v.description = r.text();
    v.helpFile = r.text();
    v.helpContext = r.u32();
}

}  // namespace platform::com::remote
