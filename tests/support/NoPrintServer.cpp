/*
 * Starting a job records a test failure naming the job and printer, then throws PrintError so
 * nothing prints.
 */
#include "support/NoPrintServer.h"

#include <gtest/gtest.h>

using namespace quillmar::platform;

std::unique_ptr<PrintJob> NoPrintServer::startJob(
    const std::string& printer, const std::string& jobName, const JobOptions&)
{
    ADD_FAILURE() << "job " << jobName << " was sent to " << printer;
    throw PrintError("no print server in this test");
}
