#include "lint/ScriptCheck.h"

#include "plan/CorvanPlan.h"
#include "plan/Utf8Scripts.h"

#include <exception>

std::vector<ReadObject> ReadScript(TCorvanPlan& plan, const std::filesystem::path& script, Findings& findings)
{
    const std::string file = script.string();
    std::vector<ReadObject> objects;
    bool stopReported = false;
    plan.OnObjectRead = [&](TCorvanPlan&, TPlanObject& object, int line) { objects.push_back({&object, line}); };
    plan.OnReadProblem = [&](TCorvanPlan&, const TReadProblem& problem) {
        stopReported = stopReported || problem.Stops;
        findings.push_back({file, problem.Line, problem.Stops ? Severity::Error : Severity::Warning,
            problem.Stops ? "reading stops here: " + problem.Message.toStdString() : problem.Message.toStdString()});
    };
    try {
        // As the book will hold it: a script typed in UTF-8 is packed in code pages.
        const AuthoredScript authored = ReadAuthoredScript(QString::fromStdString(file));
        for (const ScriptTextFault& fault : authored.Faults)
            findings.push_back({file, fault.Line, Severity::Error, fault.Message.toStdString()});
        plan.LoadScript(authored.Script);
    } catch (const std::exception& error) {
        // A stop was reported with its line; anything else (an unreadable
        // file) is reported here.
        if (!stopReported)
            findings.push_back({file, 1, Severity::Error, error.what()});
    }
    plan.OnObjectRead = nullptr;
    plan.OnReadProblem = nullptr;
    return objects;
}
