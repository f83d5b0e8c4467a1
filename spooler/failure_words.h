#pragma once
#include <string>

// A failed job's log line ("*** ERROR converting /srv/spool/a.pcf (2)") told
// in the operator's words for the status page and standard error: what went
// wrong ("could not be converted: No such file or directory") and what to do.
std::string FailureReason(const std::string& logLine, const std::string& jobPath);
std::string FailureAdvice(const std::string& logLine, bool retriedByItself, int retrySeconds);
