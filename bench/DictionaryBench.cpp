// The translation engine at KivoStudio's start: 2,706 texts looked up in the
// shipped dictionary with German active. Each iteration loads the dictionary
// and translates them with the engine, and then does the same by the plain
// scan that copies and filters every candidate (the baseline, written out
// here); x_scan is the engine's time over the scan's. The counters tell how
// many texts each way copies per start.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/PairedTimes.h"
#include "platform/text/Text.h"
#include "translator/engine/Dictionary.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLookUps = 2706;

std::string dictionaryFile() {
    return std::string(KIVO_DATA_DIR) + "/dictionaries/KSDicENG.dic";
}

// What KivoStudio asks for: every English text in turn, over and over.
std::vector<std::string> lookUps() {
    CDictionary dictionary;
    dictionary.LoadFile(dictionaryFile());
    const CLanguageTexts& english = dictionary.GetRecord(1);
    std::vector<std::string> texts;
    for (int i = 0; i < kLookUps; ++i)
        texts.push_back(english.GetText(static_cast<std::size_t>(i) % english.GetCount()));
    return texts;
}

// The scan, as the engine once did it: a copy of each candidate, filtered.
int scan(const CLanguageTexts& texts, const std::string& text, long& copies) {
    std::string wanted = text;
    CDictionary::ApplyEscapes(wanted);
    ++copies;
    for (std::size_t i = 0; i < texts.GetCount(); ++i) {
        std::string candidate = texts.GetText(i);
        ++copies;
        CDictionary::ApplyEscapes(candidate);
        if (platform::text::equalsNoCase(candidate, wanted)) return static_cast<int>(i);
    }
    return -1;
}

using kivo::bench::secondsSince;

void BM_DictionaryStartLookUps(benchmark::State& state) {
    const std::vector<std::string> texts = lookUps();
    double engine = 0, scanned = 0;
    long scanCopies = 0;
    std::size_t indexed = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            CDictionary dictionary;
            dictionary.LoadFile(dictionaryFile());
            dictionary.SetActiveLanguage("Deutsch (DEU)");
            for (const std::string& text : texts) benchmark::DoNotOptimize(dictionary.Translate(text));
            indexed = dictionary.GetRecord(1).GetCount();
        }
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        engine += elapsed;

        start = Clock::now();
        CDictionary dictionary;
        dictionary.LoadFile(dictionaryFile());
        dictionary.SetActiveLanguage("Deutsch (DEU)");
        scanCopies = 0;
        for (const std::string& text : texts) {
            const int at = scan(dictionary.GetRecord(1), text, scanCopies);
            benchmark::DoNotOptimize(at < 0 ? text
                                            : dictionary.GetRecord(0).GetText(static_cast<std::size_t>(at)));
        }
        scanned += secondsSince(start);
    }
    state.counters["look_ups"] = kLookUps;
    state.counters["copies_scan"] = static_cast<double>(scanCopies);
    // One comparison form per text of the language, once, and one per look-up.
    state.counters["copies_engine"] = static_cast<double>(indexed + kLookUps);
    state.counters["x_scan"] = engine / scanned;
}

}  // namespace

BENCHMARK(BM_DictionaryStartLookUps)->UseManualTime()->Unit(benchmark::kMillisecond);
