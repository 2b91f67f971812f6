#pragma once

#include "tests/e2e/Watchdog.h"
#include "tests/e2e/XDisplayDriver.h"
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/direct/HostRunLoop.h"
#include "tests/e2e/direct/HostedEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace qel::test::direct
{
    /** A direct host that also shows the plug-in's editor, as a Linux host does: in a window of
        its own, run by its own run loop on the test's thread, which is thereby the plug-in's UI
        thread. Keys and clicks reach the editor through the real keyboard and pointer (XTest).

        Every step that calls into the editor is watched: a call into the plug-in that has not
        returned after callLimit, opening that has not ended after openLimit, or a step that has
        not ended after stepLimit, ends the test process with the step's name instead of hanging
        the run. The limits say nothing about speed: the calls take milliseconds, and the steps
        seconds on a loaded machine. */
    class DirectHostWithEditor : public DirectHost
    {
    protected:
        static constexpr std::chrono::seconds callLimit { 20 };
        static constexpr std::chrono::seconds openLimit { 60 }; // the window manager's part included
        static constexpr std::chrono::seconds stepLimit { 120 };

        void SetUp() override
        {
            DirectHost::SetUp();

            if (HasFatalFailure())
                return;

            driver = std::make_unique<XDisplayDriver>();

            if (! driver->isUsable())
                GTEST_SKIP() << "needs an X display with the XTest extension (the tests run under run_headless)";
        }

        /** Watches one step until the returned object goes. */
        std::unique_ptr<qel::test::Watchdog> watch (const std::string& step, std::chrono::seconds limit = stepLimit)
        {
            return std::make_unique<qel::test::Watchdog> (step, limit, [this]
                                                          { return runLoop.callInProgressFor() > callLimit ? runLoop.describeCallInProgress() : std::string(); });
        }

        /** Opens the plug-in's editor, watched; null, with a failed expectation, when it does not
            open. */
        std::unique_ptr<HostedEditor> openEditor (HostedPlugin& plugin, const std::string& step)
        {
            const auto watchdog = watch (step, openLimit);
            auto editor = std::make_unique<HostedEditor> (plugin.controller(), runLoop);
            EXPECT_TRUE (editor->hasView()) << "the controller made no view that embeds in an X window";
            EXPECT_EQ (editor->open(), Steinberg::kResultTrue) << "IPlugView::attached did not take the host's window";
            EXPECT_GT (runLoop.numRegisteredDescriptors(), 0) << "the view registered nothing with the host's run loop";

            if (! editor->isOpen())
                return {};

            return editor;
        }

        /** Runs the host's loop, watched, until the plug-in's UI thread has come to rest
            (HostRunLoop::runUntilIdle). */
        ::testing::AssertionResult runsUntilIdle (const std::string& step)
        {
            const auto watchdog = watch (step);
            runLoop.takeCalls();

            if (runLoop.runUntilIdle())
                return ::testing::AssertionSuccess();

            const auto calls = runLoop.takeCalls();
            const auto ms = [] (auto duration)
            { return std::chrono::duration<double, std::milli> (duration).count(); };

            return ::testing::AssertionFailure() << "the plug-in's UI thread did not come to rest: " << calls.count << " calls, the longest "
                                                 << ms (calls.longest) << " ms, together " << ms (calls.total) << " ms";
        }

        /** The plug-in's own window inside the host's, which the pointer and the keys reach. */
        unsigned long pluginWindow (const HostedEditor& editor) const
        {
            return driver->findWindowOfSize (editor.windowId(), editor.size().getWidth(), editor.size().getHeight());
        }

        HostRunLoop runLoop;
        std::unique_ptr<XDisplayDriver> driver;
    };
} // namespace qel::test::direct
