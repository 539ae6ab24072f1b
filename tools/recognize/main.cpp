// melvane-recognize IN... OUT.lnf|OUT.musicxml [--tokens OUT.json] [--dpi D]
//                   [--degrade SEED] [--threads N] [--option N=V]
//                   [--crop-dump OUT.dump]
// Recognizes every page of the TIFF, BMP and PDF inputs into one score part
// and writes it as a score file or MusicXML, by the output's extension; with
// --tokens also the development set scorer's token file. --dpi and
// --degrade prepare each page as the recognition tests do; positions written
// stay in the input page's pixels. --option sets a program option (number =
// value) for the run; the others keep the program's own defaults. --crop-dump writes
// every crop the symbol nets were asked about, labelled with its input
// file's name and placed in the input page's pixels (pages the job had to
// turn are left out), for retraining the nets.
//
// A page that fails is printed with its number and reason and the run goes
// on. Exit 0 with the score written, 1 when no page was recognized, 2 for bad
// arguments, 3 when an input cannot be read or an output written. Outputs
// appear whole or not at all.
#include "Core/CScoreDocumentCore.h"
#include "GDI/ImageBuffer.h"
#include "Job/RecogItem.h"
#include "Job/RecogJob.h"
#include "Job/RecogOptions.h"
#include "Locator/PageRecognizer.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"
#include "PageResult/PageResult.h"
#include "PageCropDumps.h"
#include "PageTokens.h"
#include "RecognizeInput.h"
#include "RecognizeOutput.h"
#include "ScoreContext/CScoreLayout.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Staves/StaveRecords.h"
#include "Threads/CMProgressThread.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

int Usage(const char* problem)
{
    std::fprintf(stderr, "%s\nUsage: melvane-recognize IN... OUT.lnf|OUT.musicxml [--tokens OUT.json] [--dpi D] "
                         "[--degrade SEED] [--threads N] [--option N=V] [--crop-dump OUT.dump]\n",
                 problem);
    return 2;
}

// A whole number within the bounds, or false.
bool ParseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && value >= low && value <= high;
}

struct Arguments {
    std::vector<std::string> inputs;
    std::string output, tokens, cropDump;
    jx::TPagePreparation preparation;
    int threads = 0;
    std::map<jx::UINT, int> options;
};

// 0 when the arguments are good, else the exit code after the message.
int Parse(int argc, char** argv, Arguments& out)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long value = 0;
        if (std::strcmp(arg, "--tokens") == 0 && hasValue) {
            out.tokens = argv[++i];
        } else if (std::strcmp(arg, "--crop-dump") == 0 && hasValue) {
            out.cropDump = argv[++i];
        } else if (std::strcmp(arg, "--dpi") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], 10, 2400, value))
                return Usage("--dpi takes a resolution from 10 to 2400");
            out.preparation.dpi = static_cast<int>(value);
        } else if (std::strcmp(arg, "--degrade") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], 0, 1000000, value))
                return Usage("--degrade takes a seed from 0 to 1000000");
            out.preparation.degrade = true;
            out.preparation.seed = static_cast<unsigned>(value);
        } else if (std::strcmp(arg, "--threads") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], 1, 256, value))
                return Usage("--threads takes a count from 1 to 256");
            out.threads = static_cast<int>(value);
        } else if (std::strcmp(arg, "--option") == 0 && hasValue) {
            const std::string setting = argv[++i];
            const std::size_t equals = setting.find('=');
            long number = 0;
            if (equals == std::string::npos || !ParseNumber(setting.substr(0, equals).c_str(), 1, 65535, number)
                || !ParseNumber(setting.c_str() + equals + 1, -1000000, 1000000, value))
                return Usage("--option takes NUMBER=VALUE");
            out.options[static_cast<jx::UINT>(number)] = static_cast<int>(value);
        } else if (arg[0] == '-' && arg[1] != 0) {
            return Usage((std::string("Unknown option or missing value: ") + arg).c_str());
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2)
        return Usage("An input and an output are needed");
    out.output = positional.back();
    positional.pop_back();
    out.inputs = std::move(positional);
    const QString suffix = QFileInfo(QString::fromStdString(out.output)).suffix().toLower();
    if (suffix != "lnf" && suffix != "musicxml")
        return Usage("The output must end in .lnf or .musicxml");
    return 0;
}

// The program options the run reads: the program's own, at the defaults
// the window starts recognition with (no profile is read: the run has no
// application object), then those given. A given option the program does
// not register is added to its main options, a switch as yes or no.
void SetOptions(jx::IPropertiesOwner& owner, const std::map<jx::UINT, int>& options)
{
    jx::RegisterProgramOptions(owner);
    *jx::GetSettingsApp() = &owner;
    constexpr int kAbsent = std::numeric_limits<int>::min();
    for (const auto& [id, value] : options) {
        if (jx::GetProgramOption(id, kAbsent) != kAbsent)
            jx::SetProgramOption(id, value);
        else if (jx::IsRecogSwitch(id))
            owner.AddBool(id, false, value != 0);
        else
            owner.AddInt(id, false, value);
    }
}

// An item for every page that can be recognized, known from its file's
// directory alone: each page is decoded by the recognition thread that
// takes it, so the run holds only the pages being recognized. Null for a
// page that cannot be read. A page read as it is takes its size and
// resolution here.
std::vector<std::unique_ptr<jx::CRecogItem>> ReadPages(std::vector<jx::TRecognizePage>& pages)
{
    std::vector<std::unique_ptr<jx::CRecogItem>> items(pages.size());
    std::vector<jx::CRecogItem*> known;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (!pages[k].failure.empty())
            continue;
        items[k] = std::make_unique<jx::CRecogItem>(jx::CString(pages[k].file.c_str()), pages[k].filePage);
        known.push_back(items[k].get());
    }
    jx::ReadPageFacts(known);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (items[k] == nullptr)
            continue;
        if (!items[k]->HasFacts() || !items[k]->HoldsPage()) {
            items[k].reset();
            continue;
        }
        if (pages[k].prepared == nullptr) {
            const jx::BITMAPINFOHEADER& header = items[k]->m_facts.header;
            pages[k].width = header.biWidth;
            pages[k].height = header.biHeight;
            const int dpi = header.biXPelsPerMeter / jx::kImagePelsPerMeterPerDpi;
            pages[k].dpi = dpi > 0 ? dpi : 300;
        }
    }
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    // Every recognition thread makes and frees page-sized buffers all the
    // time. Kept in its heap instead of mapped and unmapped (or trimmed off)
    // each time, a buffer is reused without fresh page faults and without
    // the address-space lock all threads share. The threshold is the largest
    // the heaps allow; a 600 dpi grey page stays mapped.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    Arguments args;
    if (const int bad = Parse(argc, argv, args))
        return bad;
    std::string error;
    for (const std::string& path : {args.output, args.tokens, args.cropDump}) {
        if (!path.empty() && !jx::CanWriteOutput(path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 3;
        }
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "Cannot make a temporary folder: %s\n", folder.errorString().toUtf8().constData());
        return 3;
    }
    const int threads = args.threads > 0 ? args.threads : std::max(1, QThread::idealThreadCount());
    std::vector<jx::TRecognizePage> pages;
    if (!jx::CollectPages(args.inputs, args.preparation, folder.path().toStdString(), threads, pages, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }

    jx::IPropertiesOwner options;
    SetOptions(options, args.options);
    // One part for the run: its header item, then the pages that load.
    jx::CRecogList list;
    auto* pagesOfPart = new jx::CRecogList;
    list.AddTail(new jx::CRecogItem(QFileInfo(QString::fromStdString(args.inputs.front())).completeBaseName()
                                        .toUtf8().constData(),
                                    0, pagesOfPart));
    jx::CPageTokens tokens;
    jx::CPageCropDumps cropDumps;
    std::map<const jx::CRecogItem*, int> numbers;
    int loaded = 0;
    std::vector<std::unique_ptr<jx::CRecogItem>> items = ReadPages(pages);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        jx::TRecognizePage& page = pages[k];
        const int number = static_cast<int>(k) + 1;
        if (items[k] != nullptr) {
            numbers[items[k].get()] = number;
            list.AddTail(items[k].release());
            ++loaded;
            continue;
        }
        if (page.failure.empty())
            page.failure = "cannot be read as a page";
        std::fprintf(stderr, "page %d (%s p. %d): %s\n", number, page.source.c_str(), page.sourcePage,
                     page.failure.c_str());
    }
    if (loaded == 0) {
        std::fprintf(stderr, "No page was recognized\n");
        return 1;
    }

    jx::CScoreDocumentCore document;
    jx::CScore score;
    score.SetDocument(&document);
    jx::CScoreLayout layout(score);
    jx::CRecogJob job(score, &list, nullptr, [](const jx::CString&, const jx::CString&) { return 1; }, layout);
    job.SetThreadCount(threads);
    std::mutex turnedLock;
    std::map<int, double> turnedPages;
    std::atomic<int> stepsDone{0};
    // The pages that reached recognition; the others did not decode.
    std::set<int> stepped;
    job.SetPageStep([&](jx::CPageRecognizer& recognizer, jx::TRecogPageInfo& record, jx::CProgressInterface* row) {
        const int number = numbers.at(record.item);
        {
            std::lock_guard<std::mutex> hold(turnedLock);
            stepped.insert(number);
        }
        const jx::TRecognizePage& page = pages[static_cast<std::size_t>(number - 1)];
        // A retry after skewed staves runs on the page turned by the job.
        double turned = 0;
        {
            std::lock_guard<std::mutex> hold(turnedLock);
            if (record.skewTest == 0 && turnedPages.count(number) != 0)
                turned = turnedPages[number];
        }
        bool stavesFound = false;
        recognizer.SetPageReport([&](const jx::TRecogPageInfo& info, const jx::TStaveList& staves) {
            // Line candidates that made no stave are reported too, with none.
            stavesFound = staves.count > 0;
            const jx::BITMAPINFOHEADER* header = info.bilevelHeader;
            tokens.AddStaves(number, staves, page.prepared.get(), turned, header != nullptr ? header->biWidth : 0,
                             header != nullptr ? std::abs(header->biHeight) : 0);
        });
        recognizer.SetLocatedReport([&](const jx::TRecogPageInfo&, const jx::CLocPage& locator) {
            tokens.AddLocated(number, locator, page.prepared.get(), turned);
        });
        vantor::CropDump cropDump;
        if (!args.cropDump.empty())
            recognizer.SetCropDump(&cropDump);
        const int recognized = recognizer.RecognizePage(record, row);
        // The heaps keep the pages' buffers for the next page. Once fewer
        // pages are left than threads, a thread done has no next page: the
        // free memory goes back to the system then, beside the pages still
        // recognized, rather than at the exit after the last one.
        const int done = ++stepsDone;
        if (threads > 1 && done > loaded - threads && done < loaded)
            malloc_trim(0);
        recognizer.SetCropDump(nullptr);
        if (!args.cropDump.empty() && turned == 0)
            cropDumps.Keep(number, QFileInfo(QString::fromStdString(page.source)).fileName().toStdString(), cropDump,
                           page.prepared.get());
        if (recognized == 0 && record.skew != 0 && record.skewTest != 0) {
            std::lock_guard<std::mutex> hold(turnedLock);
            turnedPages[number] = -std::atan(1.0 / record.skew) * 57.29577950560105;
        }
        recognizer.SetPageReport({});
        recognizer.SetLocatedReport({});
        if (recognized != 0) {
            // The page's own columns, before the join puts them after the
            // pages before it.
            const jx::CPageResult* result = recognizer.GetOwner()->pageResult;
            const jx::CSystemManager* manager = result->GetPart()->GetSystemManager();
            std::vector<const jx::CSystem*> columns;
            for (std::size_t k = 0; k < manager->GetSystemCount(); ++k)
                columns.push_back(manager->GetSystem(k));
            const std::set<const jx::CSystem*> starts(result->GetSystemStarts().begin(),
                                                      result->GetSystemStarts().end());
            tokens.AddPage(number, page.width, page.height, page.dpi, std::move(columns), starts);
        }
        else if (record.skew == 0 || record.skewTest == 0)
            std::fprintf(stderr, "page %d (%s p. %d): %s\n", number, page.source.c_str(), page.sourcePage,
                         stavesFound ? "the page's staves did not make a score" : "no staves were found");
        return recognized;
    });
    jx::CMProgressThread runner(threads, loaded, [&](jx::CMProgressThread* self, void*) { return job.Run(self); },
                                nullptr);
    const int ran = runner.ExecuteInline();
    for (const auto& [item, number] : numbers) {
        if (stepped.count(number) == 0) {
            const jx::TRecognizePage& page = pages[static_cast<std::size_t>(number - 1)];
            std::fprintf(stderr, "page %d (%s p. %d): cannot be decoded\n", number, page.source.c_str(),
                         page.sourcePage);
        }
    }
    if (ran != 1) {
        std::fprintf(stderr, "No page was recognized\n");
        return 1;
    }
    layout.RelayoutAll();
    if (!jx::WriteScore(score, args.output, error)
        || (!args.tokens.empty() && !jx::WriteTokens(tokens.ToJson(score), args.tokens, error))
        || (!args.cropDump.empty() && !cropDumps.Save(args.cropDump, error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
#ifndef MELVANE_RECOGNIZE_FREES_AT_EXIT
    // Everything is written. The score, the page scores and the pages are
    // a great many small blocks: freed one by one they would keep the run
    // going a while longer on one core, for memory the system takes back
    // at once. Only the prepared pages' folder has to go.
    folder.remove();
    std::fflush(nullptr);
    std::_Exit(0);
#endif
    return 0;
}
