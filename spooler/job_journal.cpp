/*
 * Keeps today's printed jobs and a map of failures keyed by path. A print ends that path's
 * failure, a repeated failure keeps its first time, and KeepFailuresOf drops failures whose file
 * left the folder.
 */
#include "spooler/job_journal.h"

#include <algorithm>
#include <unordered_set>

void JobJournal::JobPrinted(const std::string& path, const Printed& job) {
    // The first ten characters are the date. Any other date, including the first call while day_
    // is empty, empties the list and the count.
    const std::string day = job.time.substr(0, 10);
    if (day != day_) {
        day_ = day;
        printed_.clear();
        printedCount_ = 0;
    }
    printed_.push_back(job);
    while (printed_.size() > kPrintedKept) printed_.pop_front();
    ++printedCount_;
    failed_.erase(path);
}

void JobJournal::JobFailed(const Failed& job) {
    auto it = failed_.find(job.path);
    if (it == failed_.end()) {
        failed_.emplace(job.path, job);
        return;
    }
    // The earlier first-failure time is saved before the overwrite and restored, so Failures keeps
    // the job at its original place.
    const std::string since = it->second.since;
    it->second = job;
    it->second.since = since;
}

void JobJournal::KeepFailuresOf(const std::vector<std::string>& pathsInFolder) {
    if (failed_.empty())
        return;
    const std::unordered_set<std::string> present(pathsInFolder.begin(), pathsInFolder.end());
    for (auto it = failed_.begin(); it != failed_.end();) {
        if (present.count(it->first) == 0)
            it = failed_.erase(it);
        else
            ++it;
    }
}

std::vector<JobJournal::Failed> JobJournal::Failures() const {
    std::vector<Failed> list;
    list.reserve(failed_.size());
    for (const auto& [path, job] : failed_) list.push_back(job);
    // The fixed-width time text sorts in time order. Equal times keep the map's path order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Failed& a, const Failed& b) { return a.since < b.since; });
    return list;
}
