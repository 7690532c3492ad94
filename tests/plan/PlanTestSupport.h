#pragma once

// Small helpers shared by the plan engine tests.

#include "plan/CorvanPlan.h"
#include "plan/objects/PlanObjects.h"

#include <QString>
#include <QStringList>

#include <vector>

// The lines of a raw string literal; a leading line break is dropped so that
// scripts can start on the line after R"(.
inline QStringList ScriptLines(const char* text)
{
    QString s = QString::fromLatin1(text);
    if (s.startsWith(QLatin1Char('\n')))
        s.remove(0, 1);
    QStringList lines = s.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Every object of every layer, in layer and list order.
inline std::vector<TPlanObject*> AllObjects(const TCorvanPlan& plan)
{
    std::vector<TPlanObject*> objects;
    for (int i = 0; i < plan.Layers().Count(); ++i)
        for (int j = 0; j < plan.Layers()[i].Count(); ++j)
            objects.push_back(&plan.Layers()[i].Objects(j));
    return objects;
}

// The only object of the plan (fails the test when there are others).
inline TPlanBox& OnlyBox(const TCorvanPlan& plan)
{
    const auto objects = AllObjects(plan);
    if (objects.size() != 1)
        throw std::logic_error("expected exactly one object");
    return dynamic_cast<TPlanBox&>(*objects.front());
}
