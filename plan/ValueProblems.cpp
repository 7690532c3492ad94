// The reports of values the reader cannot use: a stack of scopes per thread.

#include "plan/PlanUtils.h"

namespace {

thread_local ValueProblemScope* InnermostScope = nullptr;

}  // namespace

ValueProblemScope::ValueProblemScope(ValueProblemHandler handler) : FHandler(std::move(handler)), FOuter(InnermostScope)
{
    InnermostScope = this;
}

ValueProblemScope::~ValueProblemScope()
{
    InnermostScope = FOuter;
}

void ReportValueProblem(QStringView text, const QString& message)
{
    if (InnermostScope && InnermostScope->FHandler)
        InnermostScope->FHandler(text, message);
}
