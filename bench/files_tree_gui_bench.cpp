// Expanding a folder of 100 000 files in the files tree, offscreen, against `ls -f` listing
// the same folder. The ratio is what the window costs over the bare listing. The tree lists off
// the GUI thread and fills the node when the listing comes: "held_ms" is the longest stretch
// the window could not answer meanwhile (filling the node), the time until the folder shows is
// the benchmark's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/FolderListing.h"
#include "ui/FilesTreeView.h"

namespace {

constexpr int kFileCount = 100000;

const std::string& BigFolder() {
    static const std::string folder = [] {
        std::string path = std::filesystem::temp_directory_path().string() + "/vantrel-tree-bench";
        if (!std::filesystem::exists(path + "/f99999.txt")) {
            std::filesystem::create_directories(path);
            for (int i = 0; i < kFileCount; ++i) std::ofstream(path + "/f" + std::to_string(i) + ".txt");
        }
        return path;
    }();
    return folder;
}

void BM_ExpandFolderInTree(benchmark::State& state) {
    const std::string folder = BigFolder();
    vantrel::TFilesTreeView tree;
    tree.SetDriveSource([folder] { return std::vector<vantrel::TDriveInfo>{{folder, vantrel::TDriveType::Fixed}}; });
    tree.resize(400, 400);
    tree.show();
    // The longest stretch by the clock, and by the GUI thread's own processor time (which the
    // other programs on a busy machine do not stretch).
    qint64 held = 0;
    qint64 heldCpu = 0;
    QElapsedTimer slice;
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    const auto step = [&](const auto& work) {
        slice.start();
        const qint64 cpu = threadCpu();
        work();
        held = std::max(held, slice.nsecsElapsed());
        heldCpu = std::max(heldCpu, threadCpu() - cpu);
    };
    for (auto _ : state) {
        tree.BuildDrivesTree();
        QTreeWidgetItem* root = tree.topLevelItem(0);
        step([&] { root->setExpanded(true); });
        while (tree.IsListing(root)) step([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
        step([] { QApplication::processEvents(); });  // the first paint of the expanded tree
        benchmark::DoNotOptimize(root->childCount());
    }
    state.counters["entries"] = tree.topLevelItem(0)->childCount();
    state.counters["held_ms"] = double(held) / 1e6;
    state.counters["held_cpu_ms"] = double(heldCpu) / 1e6;
}
BENCHMARK(BM_ExpandFolderInTree)->Unit(benchmark::kMillisecond)->Iterations(5);

// The listing alone, as the tree's worker makes it.
void BM_ListFolderEntries(benchmark::State& state) {
    const std::string folder = BigFolder() + "/";
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::ListFolderEntries(folder, vantrel::TListedFiles::All).size());
}
BENCHMARK(BM_ListFolderEntries)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LsUnsorted(benchmark::State& state) {
    const std::string command = "ls -f '" + BigFolder() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
}
BENCHMARK(BM_LsUnsorted)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
