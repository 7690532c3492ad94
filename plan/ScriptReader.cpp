// The plan script reader: one command per line, plus "Object" blocks whose
// property lines go to the object created last. Per-value errors are
// swallowed so a damaged page loads as far as it can; only an unknown object
// type or objects nested too deeply stop reading, and even then the plan
// keeps what was built.

#include "plan/CorvanPlan.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "plan/objects/PlanObject.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/images/Picture.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>

struct TCorvanPlan::ReaderState {
    TPlanObject* LastObject = nullptr;
    std::vector<TPlanObject*> OpenBlocks;
    // Where things are, for the reports of OnReadProblem: the line being
    // read, and the lines of the last object's block and property lines.
    int Line = 0;
    int ObjectLine = 0;
    std::vector<int> PropertyLines;
    bool Applying = false;
};

namespace {

// Drawing, writing and deleting walk an object's children recursively, so a
// script from a book may not nest objects deeper than this.
constexpr std::size_t MaxObjectNesting = 64;

// The part of `text` before its first comma and the part after it; nullopt
// when there is no comma.
struct SplitText {
    QStringView First;
    QStringView Rest;
};
std::optional<SplitText> SplitAtComma(QStringView text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    return SplitText{text.left(comma), text.mid(comma + 1)};
}

// Type name (already split off), then an optional flag and the hex data:
// "flag,hex" or just "hex".
struct PictureData {
    bool Transparent = false;
    QByteArray Stream;
};
PictureData ReadPictureData(QStringView rest)
{
    PictureData data;
    QStringView hex = rest;
    if (const auto split = SplitAtComma(rest)) {
        data.Transparent = ReadFlag(split->First);
        hex = split->Rest;
    }
    HexToStream(hex, data.Stream);
    return data;
}

// Loads hex picture data into `picture` and sets its transparency flag; a
// failed load leaves the picture as it was and answers why when the reason is
// known (OversizeNote).
QString LoadPictureText(TPicture& picture, QStringView typeName, QStringView rest)
{
    const PictureData data = ReadPictureData(rest);
    if (!LoadPictureFromStream(typeName, &picture, data.Stream))
        return OversizeNote(data.Stream);
    if (TGraphic* graphic = picture.Graphic(); graphic && !graphic->Empty())
        graphic->SetTransparent(data.Transparent);
    return QString();
}

// Removes characters up to code 32 from both ends, then cuts a ";" comment.
QStringView TrimScriptLine(QStringView rawLine)
{
    const QStringView line = TrimControlsAndSpaces(rawLine);
    const qsizetype comment = line.indexOf(QLatin1Char(';'));
    return comment < 0 ? line : line.left(comment);
}

enum class Command {
    Scale,
    SetPenColor,
    SetBrushColor,
    SetLineWidth,
    SetFont,
    BackgroundPicture,
    StandardPicture,
    StandardAniGif,
    NewLayer,
    Object,
    End,
    Property
};

struct Keyword {
    QLatin1String Text;
    Command Id;
    qsizetype MaxArg;  // -1: the argument is not cut
};

// In the order they are tested; the first that begins the line decides.
const Keyword Keywords[] = {
    {QLatin1String("Scale "), Command::Scale, 255},
    {QLatin1String("SetPenColor "), Command::SetPenColor, 1000},
    {QLatin1String("SetBrushColor "), Command::SetBrushColor, 1000},
    {QLatin1String("SetLineWidth "), Command::SetLineWidth, 1000},
    {QLatin1String("SetFont "), Command::SetFont, 1000},
    {QLatin1String("BackgroundPicture "), Command::BackgroundPicture, -1},
    {QLatin1String("StandardPicture "), Command::StandardPicture, -1},
    {QLatin1String("StandardAniGif "), Command::StandardAniGif, -1},
    {QLatin1String("NewLayer "), Command::NewLayer, 255},
    {QLatin1String("Object "), Command::Object, 255},
    {QLatin1String("End"), Command::End, 0},
};

struct ParsedLine {
    Command Id = Command::Property;
    QStringView Arg;
};

ParsedLine ParseCommand(QStringView line)
{
    // Every keyword begins with one of these letters; most lines of a script
    // are property lines and leave here.
    switch (line[0].toUpper().unicode()) {
    case 'S':
    case 'B':
    case 'N':
    case 'O':
    case 'E':
        break;
    default:
        return {};
    }
    for (const Keyword& keyword : Keywords) {
        if (line.startsWith(keyword.Text, Qt::CaseInsensitive)) {
            QStringView arg = line.mid(keyword.Text.size());
            if (keyword.MaxArg >= 0 && arg.size() > keyword.MaxArg)
                arg = arg.left(keyword.MaxArg);
            return {keyword.Id, arg};
        }
    }
    return {};
}

QStringView CutTo(QStringView text, qsizetype length)
{
    return text.size() > length ? text.left(length) : text;
}

}  // namespace

// --- Commands ---------------------------------------------------------------------------

void TCorvanPlan::ReadScale(QStringView arg)
{
    const auto split = SplitAtComma(arg);
    if (!split)
        return;
    const auto x = ReadInteger(split->First);
    if (!x)
        return;
    // Straight into the fields: no resize reaction while reading.
    FScaleX = *x;
    const auto y = ReadInteger(split->Rest);
    if (!y)
        return;
    FScaleY = *y;
    if (FScaleX < 1)
        FScaleX = 500;
    if (FScaleY < 1)
        FScaleY = 500;
}

void TCorvanPlan::ReadLineWidth(QStringView arg)
{
    if (const auto width = ReadInteger(arg); width && *width >= 0)
        FPen->SetWidth(*width);
    if (FPen->Width() == 0)
        FPen->SetWidth(1);
}

void TCorvanPlan::ReadFont(QStringView arg)
{
    const auto split = SplitAtComma(arg);
    if (!split)
        return;
    FFont->SetName(split->First.toString());
    const QStringView rest = CutTo(split->Rest, 255);
    const auto sizeAndStyle = SplitAtComma(rest);
    const auto size = ReadInteger(sizeAndStyle ? sizeAndStyle->First : rest);
    if (!size)
        return;
    FFont->SetSize(*size);
    FFont->SetStyle(sizeAndStyle ? TextToFontStyle(sizeAndStyle->Rest) : TFontStyles());
}

void TCorvanPlan::ReadBackgroundPicture(QStringView arg)
{
    const auto split = SplitAtComma(arg);
    if (!split)
        return;
    const QString refusal = LoadPictureText(*FBackgroundPicture, split->First, split->Rest);
    FBackgroundPictureText = FBackgroundPicture->Empty() ? arg.toString() : QString();
    if (FBackgroundPicture->Empty())
        ReportValueProblem(
            {}, QStringLiteral("the background picture's data does not decode as \"%1\"%2").arg(split->First, refusal));
}

void TCorvanPlan::ReadStandardPicture(QStringView arg)
{
    TPlanStandardPicture scratch;
    const auto nameSplit = SplitAtComma(arg);
    if (!nameSplit)
        return;
    const auto typeSplit = SplitAtComma(nameSplit->Rest);
    if (!typeSplit)
        return;
    const QString refusal = LoadPictureText(scratch, typeSplit->First, typeSplit->Rest);
    if (TGraphic* graphic = scratch.Graphic(); graphic && !graphic->Empty() && graphic->Transparent())
        if (TBitmap* bitmap = scratch.Bitmap())
            bitmap->SetTransparentColor(FromQRgb(bitmap->Image().pixel(0, 0)));
    try {
        // Added also when nothing could be loaded: the entry is then empty.
        const int index = AddStandardPicture(nameSplit->First.toString(), scratch);
        if (scratch.Empty()) {
            StandardPictures(index)->SetUndecodedText(nameSplit->Rest.toString());
            ReportValueProblem({},
                QStringLiteral("the data of library picture \"%1\" does not decode as \"%2\"%3")
                    .arg(nameSplit->First, typeSplit->First, refusal));
        }
    } catch (const ECorvanPlanException&) {
        // The name exists already (ignoring case): the first entry stays.
    }
}

void TCorvanPlan::ReadStandardAniGif(QStringView arg)
{
    const auto split = SplitAtComma(arg);
    if (!split)
        return;
    TPlanStandardAniGif scratch;
    QByteArray stream;
    HexToStream(split->Rest, stream);
    scratch.LoadFromStream(stream);
    if (scratch.Empty()) {
        scratch.SetUndecodedText(split->Rest.toString());
        ReportValueProblem(
            {}, QStringLiteral("the data of library animation \"%1\" is not a GIF file").arg(split->First));
    }
    try {
        AddStandardAniGif(split->First.toString(), scratch);
    } catch (const ECorvanPlanException&) {
        // The name exists already (ignoring case): the first entry stays.
    }
}

void TCorvanPlan::ReadNewLayer(QStringView arg)
{
    const auto split = SplitAtComma(arg);
    if (!split)
        return;
    TPlanLayer* layer = FLayers->FindLayer(split->First);
    if (!layer)
        layer = &FLayers->Layers(FLayers->Add(split->First.toString()));
    if (FLayers->Count() == 1)
        FCurrentLayer = layer;
    const QStringView rest = CutTo(split->Rest, 255);
    const auto flags = SplitAtComma(rest);
    layer->SetVisible(ReadFlag(flags ? flags->First : rest));
    if (flags) {
        const auto locked = SplitAtComma(flags->Rest);
        layer->SetLocked(ReadFlag(locked ? locked->First : flags->Rest));
    }
}

void TCorvanPlan::ApplyLastObject(ReaderState& state)
{
    if (!state.LastObject)
        return;
    state.Applying = true;
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{state.Applying};
    state.LastObject->ApplyProperties();
}

int TCorvanPlan::ProblemLine(const ReaderState& state, QStringView text)
{
    if (!state.Applying || !state.LastObject)
        return state.Line;
    const QStringList& lines = state.LastObject->Properties().Lines();
    const qsizetype count = std::min<qsizetype>(lines.size(), static_cast<qsizetype>(state.PropertyLines.size()));
    if (!text.isEmpty()) {
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
            if (equals >= 0 && QStringView(lines[i]).mid(equals + 1).compare(text, Qt::CaseInsensitive) == 0)
                return state.PropertyLines[static_cast<std::size_t>(i)];
        }
    }
    return state.ObjectLine;
}

void TCorvanPlan::ReadObject(ReaderState& state, QStringView typeName)
{
    EnsureCurrentLayer();
    ApplyLastObject(state);
    const TPlanObjectFactory factory = TPlanObjectInfoList::Instance().FindClass(typeName);
    if (!factory)
        throw ECorvanPlanException(QStringLiteral("Unknown plan object: %1").arg(typeName));
    if (state.OpenBlocks.size() >= MaxObjectNesting)
        throw ECorvanPlanException(QStringLiteral("Plan objects nested deeper than %1 levels").arg(MaxObjectNesting));
    TPlanObject& object = AdoptObject(factory(*this));
    object.SetParent(state.OpenBlocks.empty() ? nullptr : state.OpenBlocks.back());
    state.OpenBlocks.push_back(&object);
    state.LastObject = &object;
    state.ObjectLine = state.Line;
    state.PropertyLines.clear();
    if (OnObjectRead)
        OnObjectRead(*this, object, state.Line);
}

void TCorvanPlan::ReadLine(ReaderState& state, const QString& rawLine)
{
    const QStringView line = TrimScriptLine(rawLine);
    if (line.isEmpty())
        return;
    const ParsedLine parsed = ParseCommand(line);
    switch (parsed.Id) {
    case Command::Scale:
        ReadScale(parsed.Arg);
        break;
    case Command::SetPenColor:
        // The control's own canvas takes the plan's pen and brush whenever it
        // paints, so the plan's colour is all there is to set.
        FPen->SetColor(TextToColor(parsed.Arg));
        break;
    case Command::SetBrushColor:
        FBrush->SetColor(TextToColor(parsed.Arg));
        break;
    case Command::SetLineWidth:
        ReadLineWidth(parsed.Arg);
        break;
    case Command::SetFont:
        ReadFont(parsed.Arg);
        break;
    case Command::BackgroundPicture:
        ReadBackgroundPicture(parsed.Arg);
        break;
    case Command::StandardPicture:
        ReadStandardPicture(parsed.Arg);
        break;
    case Command::StandardAniGif:
        ReadStandardAniGif(parsed.Arg);
        break;
    case Command::NewLayer:
        ReadNewLayer(parsed.Arg);
        break;
    case Command::Object:
        ReadObject(state, parsed.Arg);
        break;
    case Command::End:
        if (!state.OpenBlocks.empty())
            state.OpenBlocks.pop_back();
        break;
    case Command::Property:
        if (line.compare(QLatin1String("Object"), Qt::CaseInsensitive) == 0)
            ReportValueProblem({}, QStringLiteral("\"Object\" names no object type; the line is ignored"));
        if (state.LastObject) {
            state.LastObject->Properties().Append(line.size() == rawLine.size() ? rawLine : line.toString());
            state.PropertyLines.push_back(state.Line);
        } else {
            ReportValueProblem({}, QStringLiteral("no command and no object before it; the line is ignored"));
        }
        break;
    }
}

// --- Reading ------------------------------------------------------------------------------

void TCorvanPlan::ParseScript(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    FLayers->Clear();
    FObjectUnderCursor = nullptr;
    FLastObjectUnderCursor = nullptr;

    ReaderState state;
    FReader = &state;
    struct ReaderReset {
        ReaderState*& Reader;
        ~ReaderReset() { Reader = nullptr; }
    } reset{FReader};

    // An error ends the loop, but the end-of-reading steps still run before
    // it goes on to the caller, so the plan keeps what was built.
    std::optional<ValueProblemScope> problems;
    if (OnReadProblem)
        problems.emplace([this, &state](QStringView text, const QString& message) {
            OnReadProblem(*this, {ProblemLine(state, text), message, false});
        });
    std::exception_ptr failure;
    const qint64 count = lines.size();
    try {
        for (qint64 i = 1; i <= count; ++i) {
            DoParseProgress(static_cast<int>(i * 100 / count));
            state.Line = static_cast<int>(i);
            ReadLine(state, lines[i - 1]);
        }
    } catch (const std::exception& error) {
        failure = std::current_exception();
        if (OnReadProblem)
            OnReadProblem(*this, {state.Line, QString::fromUtf8(error.what()), true});
    }

    DoParseProgress(100);
    if (FLayers->Count() == 0)
        EnsureCurrentLayer();
    ApplyLastObject(state);
    state.OpenBlocks.clear();
    if (failure)
        std::rethrow_exception(failure);
}

void TCorvanPlan::ForgetReaderObject(const TPlanObject& object)
{
    if (!FReader)
        return;
    if (FReader->LastObject == &object)
        FReader->LastObject = nullptr;
    auto& blocks = FReader->OpenBlocks;
    blocks.erase(std::remove(blocks.begin(), blocks.end(), &object), blocks.end());
}

QStringList TCorvanPlan::SplitScriptText(const QByteArray& bytes)
{
    QStringList lines;
    const char* data = bytes.constData();
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < end) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.append(QString::fromLatin1(data + start, i - start));
        i += (c == '\r' && i + 1 < end && data[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // A last line without a line break counts; none is added after a final break.
    if (start < end)
        lines.append(QString::fromLatin1(data + start, end - start));
    return lines;
}

TCorvanPlan::ScriptBytes TCorvanPlan::ReadScriptBytes(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return {{}, QStringLiteral("File %1 not found").arg(fileName), true};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString())};
    // Read as text lines, a script takes several times its size in memory.
    if (file.size() > MaxScriptFileSize)
        return {{},
            QStringLiteral("%1 is larger than the %2 MiB a plan script may hold")
                .arg(fileName)
                .arg(MaxScriptFileSize >> 20)};
    return {file.readAll(), {}};
}

void TCorvanPlan::LoadFromFile(const QString& fileName)
{
    LoadScript(ReadScriptBytes(fileName));
}

void TCorvanPlan::LoadScript(const ScriptBytes& script)
{
    if (script.Missing)
        throw ECorvanPlanException(script.Failure);

    const TPlanUpdateScope update(*this);

    Clear();
    if (!script.Failure.isEmpty())
        throw ECorvanPlanException(script.Failure);
    FPlanLines = SplitScriptText(script.Bytes);
    const QStringList lines = FPlanLines;
    ParseScript(lines);
}

void TCorvanPlan::SetPlanStrings(const QStringList& lines)
{
    FPlanLines = lines;
    struct RepaintGuard {
        TCorvanPlan& Plan;
        ~RepaintGuard() { Plan.Repaint(); }
    } guard{*this};
    ParseScript(lines);
}

void TCorvanPlan::Loaded()
{
    const QStringList lines = FPlanLines;
    ParseScript(lines);
}
