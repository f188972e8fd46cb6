// The clipboard text object and its format enumeration.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/clipboard/Clipboard.h"
#include "views/TextDataObject.h"

namespace com = platform::com;
namespace clip = platform::clipboard;

namespace {

// A request for text as content, for no particular device and with -1 for the whole of it. The
// medium varies between the tests, as it decides whether the object can serve the request.
com::FORMATETC Text(uint32_t tymed = com::TYMED_HGLOBAL) {
    return {static_cast<uint16_t>(clip::CF_TEXT), nullptr, com::DVASPECT_CONTENT, -1, tymed};
}

// Reads up to the first NUL, so the result is the text and not the whole block. The text is copied
// before the block is unlocked, and a failed lock gives an empty string.
std::string Read(clip::HGLOBAL block) {
    const auto* bytes = static_cast<const char*>(clip::globalLock(block));
    std::string text = bytes ? bytes : "";
    clip::globalUnlock(block);
    return text;
}

}  // namespace

TEST(TextDataObject, EachReadGetsAFreshBlockOfTheOneFormat) {
    auto* object = new CTextDataObject("Vantrel QF-Net PLC Line1");
    // A request may name several media as bits. The object picks the one it has, memory, and says
    // so in the medium's tymed.
    com::FORMATETC format = Text(com::TYMED_HGLOBAL | com::TYMED_ISTREAM);
    com::STGMEDIUM first, second;
    ASSERT_EQ(object->GetData(&format, &first), com::S_OK);
    ASSERT_EQ(object->GetData(&format, &second), com::S_OK);
    EXPECT_NE(first.hGlobal, second.hGlobal);
    EXPECT_EQ(first.tymed, com::TYMED_HGLOBAL);
    EXPECT_EQ(first.pUnkForRelease, nullptr);
    EXPECT_EQ(clip::globalSize(first.hGlobal), CTextDataObject::kBufferSize);
    EXPECT_EQ(Read(first.hGlobal), "Vantrel QF-Net PLC Line1");
    // The first block is freed before the second is read, which would show if the two shared their
    // memory.
    clip::globalFree(first.hGlobal);
    EXPECT_EQ(Read(second.hGlobal), "Vantrel QF-Net PLC Line1") << "blocks are the reader's";
    clip::globalFree(second.hGlobal);

    com::FORMATETC stream = Text(com::TYMED_ISTREAM);
    EXPECT_EQ(object->GetData(&stream, &first), com::DV_E_FORMATETC);
    EXPECT_EQ(object->QueryGetData(&stream), com::DV_E_FORMATETC);
    EXPECT_EQ(object->QueryGetData(&format), com::S_OK);
    com::FORMATETC other = Text();
    other.cfFormat = 0xC001;
    EXPECT_EQ(object->SetData(&other, nullptr, false), 5);
    EXPECT_EQ(object->SetData(&format, nullptr, false), com::S_OK) << "accepted, and nothing is stored";
    EXPECT_EQ(object->GetDataHere(&format, &first), 5);
    // A made-up value that is not null, so that the null afterwards proves that the call has
    // cleared it. It is never followed as a pointer.
    com::IUnknown* advise = reinterpret_cast<com::IUnknown*>(1);
    EXPECT_EQ(object->EnumDAdvise(&advise), 5);
    EXPECT_EQ(advise, nullptr);
    void* asked = nullptr;
    EXPECT_EQ(object->QueryInterface(com::IDataObject::iid, &asked), com::E_NOINTERFACE);
    EXPECT_EQ(object->QueryInterface(com::IUnknown::iid, &asked), com::S_OK);
    static_cast<com::IUnknown*>(asked)->Release();
    object->Release();
}

TEST(TextDataObject, TextLongerThanTheBufferIsCut) {
    auto* object = new CTextDataObject(std::string(5000, 'x'));
    com::FORMATETC format = Text();
    com::STGMEDIUM medium;
    ASSERT_EQ(object->GetData(&format, &medium), com::S_OK);
    // One byte of the buffer is kept for the closing NUL, so 5000 characters are cut to
    // kBufferSize - 1.
    EXPECT_EQ(Read(medium.hGlobal).size(), CTextDataObject::kBufferSize - 1);
    clip::globalFree(medium.hGlobal);
    object->Release();
}

TEST(TextDataObject, FormatEnumerationHoldsItsOwner) {
    auto* object = new CTextDataObject("text");
    com::IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(1, &formats), com::S_OK);
    object->Release();  // the enumeration keeps it alive
    com::FORMATETC got[5];
    uint32_t fetched = 0;
    // Five formats are asked for and one exists: the call hands out that one, counts it, and
    // answers S_FALSE because the request was not met in full.
    EXPECT_EQ(formats->Next(5, got, &fetched), com::S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, clip::CF_TEXT);
    EXPECT_EQ(got[0].tymed, com::TYMED_HGLOBAL);
    EXPECT_EQ(formats->Next(1, got, &fetched), com::S_FALSE) << "at the end";
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(formats->Reset(), com::S_OK);
    EXPECT_EQ(formats->Skip(1), com::S_FALSE) << "a skip that reaches the end";
    com::IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(formats->Clone(&clone), com::S_OK);
    // The original stands at its end after the skip, yet its clone still yields the one format: a
    // clone starts from the beginning and not at the original's place.
    EXPECT_EQ(clone->Next(1, got, &fetched), com::S_OK);
    void* asked = nullptr;
    EXPECT_EQ(clone->QueryInterface(com::IEnumFORMATETC::iid, &asked), com::S_OK);
    // QueryInterface has added a reference, which is given back here; the clone's own goes with
    // the next line.
    static_cast<com::IUnknown*>(asked)->Release();
    clone->Release();
    formats->Release();  // the object goes with its last enumeration (LSan watches)
}
