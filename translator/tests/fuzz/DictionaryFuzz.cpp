// Any bytes as a dictionary file: loaded, saved and loaded again it gives
// the same languages and texts; every language made the target in turn
// translates, and saved, it is the target the file names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"
#include "translator/engine/Dictionary.h"

using kivo::testing::fuzzCheck;

namespace {

// These two limits bound the work for one input, however many sections or lines it has.
constexpr std::size_t kMostLanguages = 8;
constexpr std::size_t kMostTexts = 16;

// The languages of the file and the texts of the pair in memory.
struct Model {
    std::vector<std::string> languages;
    std::string native;
    std::vector<std::vector<std::string>> records;
    // The defaulted comparison covers every member, so a field added to Model joins the round-trip
    // check by itself.
    bool operator==(const Model&) const = default;
};

Model modelOf(const CDictionary& dictionary) {
    Model model{dictionary.GetLanguages(), dictionary.GetNativeLanguage(), {}};
    for (std::size_t r = 0; r < dictionary.GetRecordCount(); ++r) {
        const CLanguageTexts& record = dictionary.GetRecord(r);
        // The name goes in first, ahead of the texts, so a record that comes back under another
        // name also counts as a change.
        std::vector<std::string> texts{record.GetName()};
        for (std::size_t t = 0; t < record.GetCount(); ++t) texts.push_back(record.GetText(t));
        model.records.push_back(std::move(texts));
    }
    return model;
}

void translateSome(CDictionary& dictionary) {
    // Record 1 is the source, whose texts are the ones a lookup can find; with fewer than two
    // records there is none.
    if (dictionary.GetRecordCount() < 2) return;
    const CLanguageTexts& source = dictionary.GetRecord(1);
    for (std::size_t t = 0; t < source.GetCount() && t < kMostTexts; ++t)
        dictionary.Translate(source.GetText(t));
    dictionary.Translate("&File");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::testing::fuzzApplication();

    const std::string file = kivo::testing::fuzzFile(data, size, "KSDicENG.dic").string();
    CDictionary dictionary;
    // Input that is no dictionary is an ordinary outcome and ends the run without a failure.
    if (!dictionary.LoadFile(file)) return 0;
    // Taken before saving, so the model shows what was read even if saving changes the engine.
    const Model read = modelOf(dictionary);
    dictionary.SaveConfiguration();
    CDictionary again;
    fuzzCheck(again.LoadFile(file), "a saved dictionary does not load");
    fuzzCheck(modelOf(again) == read, "read -> write -> read changed the languages or texts");

    translateSome(dictionary);
    // A copy, so the loop keeps its own list while the dictionary switches languages.
    const std::vector<std::string> languages = dictionary.GetLanguages();
    for (std::size_t i = 0; i < languages.size() && i < kMostLanguages; ++i) {
        dictionary.SetActiveLanguage(languages[i]);
        dictionary.FindLanguage(languages[i]);
        translateSome(dictionary);
    }
    // The target is asked of the dictionary and not taken from the last name tried, since a switch
    // that fails keeps the old pair.
    const std::string target =
        dictionary.GetRecordCount() ? dictionary.GetRecord(0).GetName() : std::string();
    dictionary.SaveConfiguration();
    CDictionary saved;
    fuzzCheck(saved.LoadFile(file), "a dictionary saved with another target does not load");
    fuzzCheck(saved.GetLanguages() == read.languages && saved.GetNativeLanguage() == read.native,
              "saving another target changed the languages");
    // Two records are required of every file that loads, even when a language has no texts.
    fuzzCheck(saved.GetRecordCount() == 2 && saved.GetRecord(0).GetName() == target,
              "the target saved is not the one the file names");
    return 0;
}
