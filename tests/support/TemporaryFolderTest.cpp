#include "tests/state/presets/PresetTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace qel::test;

// What a fuzzer's workers do when started together: each asks for a folder with the same prefix
// below the same base at the same moment. Each must get one of its own that already exists.
TEST (TemporaryFolder, FoldersAskedForTogetherAreDistinctAndMade)
{
    const TemporaryFolder base;
    ASSERT_TRUE (base.isValid());

    constexpr int threadCount = 8, foldersPerThread = 16;
    const auto basePath = base.folder.getFullPathName().toStdString();
    std::atomic<int> waiting { threadCount };

    const auto askAllAtOnce = [&] (std::vector<std::unique_ptr<TemporaryFolder>>& mine)
    {
        --waiting;

        while (waiting.load() > 0)
            std::this_thread::yield();

        for (int i = 0; i < foldersPerThread; ++i)
            mine.push_back (std::make_unique<TemporaryFolder> ("qel-together-", basePath));
    };

    std::vector<std::vector<std::unique_ptr<TemporaryFolder>>> made (threadCount);
    std::vector<std::thread> threads;

    for (auto& mine : made)
        threads.emplace_back (askAllAtOnce, std::ref (mine));

    for (auto& thread : threads)
        thread.join();

    std::set<juce::String> paths;

    for (const auto& mine : made)
    {
        for (const auto& folder : mine)
        {
            ASSERT_TRUE (folder->isValid());
            EXPECT_TRUE (folder->folder.isDirectory()) << folder->folder.getFullPathName();
            EXPECT_EQ (folder->folder.getParentDirectory(), base.folder);
            paths.insert (folder->folder.getFullPathName());
        }
    }

    EXPECT_EQ (paths.size(), (size_t) (threadCount * foldersPerThread));

    made.clear();
    EXPECT_EQ (base.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (TemporaryFolder, GoesWithEverythingBelowIt)
{
    juce::File gone;

    {
        const TemporaryFolder temporary;
        gone = temporary.folder;
        writeFile (temporary.file ("a.velquin"), "a");
        writeFile (temporary.file ("deep/er/b.velquin"), "b");
        // Root writes through it anyway; any other user's folder must be opened up to go.
        makeReadOnly (temporary.file ("deep"));
    }

    EXPECT_FALSE (gone.exists());
}

TEST (TemporaryFolder, BelowAMissingBaseIsNotMade)
{
    const TemporaryFolder base;
    const TemporaryFolder nowhere ("qel-", base.file ("missing").getFullPathName().toStdString());

    EXPECT_FALSE (nowhere.isValid());
    EXPECT_EQ (nowhere.folder, juce::File());
    EXPECT_FALSE (base.file ("missing").exists());
}
