// The quiz's own characters of an exported movie: its background, the Back,
// Next, e-mail and print buttons and the answers' check-box clip. The movie
// builder places them in the quiz clip and adds the text fields and the
// script; the buttons' actions run on that clip's timeline.
//
// Lengths are project pixels scaled to movie pixels and written in twips
// (20 to the pixel), truncated toward zero; horizontal values take the
// horizontal scale, vertical ones the vertical scale.
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/quiz/QuizScoreCode.h"

#include "recorder/resources/resource.h"
#include "recorder/swf/FlashButtons.h"
#include "recorder/swf/FlashPlaceObject2ex.h"
#include "recorder/swf/FlashShapes.h"

#include <cmath>
#include <memory>
#include <ostream>

namespace {

const FlashRGB kButtonColour(110, 144, 162, 255);
const FlashRGB kWhite(255, 255, 255, 255);
const FlashRGB kBoxOutline(28, 81, 128, 255);
const FlashRGB kMarkColour(101, 204, 51, 255);
constexpr double kDisc = 28;
// The mouse pressed over the button.
constexpr std::uint16_t kOnPress = FlashTagDefineButton2::OverUpToOverDown;

struct Scale {
    double x, y;
    std::int32_t X(double pixels) const { return static_cast<std::int32_t>(std::trunc(pixels * x * 20)); }
    std::int32_t Y(double pixels) const { return static_cast<std::int32_t>(std::trunc(pixels * y * 20)); }
};

// A shape's styles, kept alive until the shape is written.
struct Styles {
    std::vector<std::unique_ptr<FlashFillStyleSolid>> fills;
    std::unique_ptr<FlashLineStyle> line;
    FlashFillStyleArray fillArray;
    FlashLineStyleArray lineArray;

    Styles(std::initializer_list<FlashRGB> fillColours, const FlashRGB& lineColour)
    {
        for (const FlashRGB& c : fillColours) {
            fills.push_back(std::make_unique<FlashFillStyleSolid>(c));
            fillArray.AddFillStyle(fills.back().get());
        }
        line = std::make_unique<FlashLineStyle>(1, lineColour);
        lineArray.AddLineStyle(line.get());
    }
    void ApplyTo(FlashShapeWithStyle& shape)
    {
        shape.SetFillStyleArray(fillArray);
        shape.SetLineStyleArray(lineArray);
    }
};

FlashShapeRecordChange MoveTo(std::int32_t x, std::int32_t y, std::uint16_t fillLeft, std::uint16_t fillRight,
                              std::uint16_t line)
{
    FlashShapeRecordChange change(x, y);
    change.ChangeFillStyle0(fillLeft).ChangeFillStyle1(fillRight).ChangeLineStyle(line);
    return change;
}

void Edges(FlashShapeWithStyle& shape, const Scale& s, std::initializer_list<POINT> edges)
{
    for (const POINT& e : edges)
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(s.X(e.x), s.Y(e.y)));
}

void Curve(FlashShapeWithStyle& shape, std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay)
{
    FlashShapeRecordCurved curve;
    curve.Set(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy), static_cast<std::int16_t>(ax),
              static_cast<std::int16_t>(ay));
    shape.AddShapeRecordCurved(curve);
}

// A disc of 28 pixels whose bounding square starts at (left, top): eight
// curves of 45 degrees clockwise from its top point, each with its control
// point on the tangent. The steps mirror each other, so the outline closes
// whatever the truncation.
void AddDisc(FlashShapeWithStyle& shape, const Scale& s, double left, double top)
{
    shape.AddShapeRecordChange(MoveTo(s.X(left + kDisc / 2), s.Y(top), 0, 1, 1));
    const std::int32_t ax = s.X(kDisc * 0.2075), ay = s.Y(kDisc * 0.2075);
    const std::int32_t bx = s.X(kDisc * (0.3535 - 0.2075)), by = s.Y(kDisc * (0.3535 - 0.2075));
    const std::int32_t cx = s.X(kDisc * 0.1465), cy = s.Y(kDisc * 0.1465);
    Curve(shape, ax, 0, bx, cy);
    Curve(shape, cx, cy, 0, ay);
    Curve(shape, 0, ay, -cx, by);
    Curve(shape, -cx, cy, -ax, 0);
    Curve(shape, -ax, 0, -bx, -cy);
    Curve(shape, -cx, -cy, 0, -ay);
    Curve(shape, 0, -ay, cx, -by);
    Curve(shape, cx, -cy, ax, 0);
}

struct Actions {
    std::vector<std::unique_ptr<FlashActionRecord>> owned;
    FlashActionList list;
    template <typename T, typename... Args>
    void Add(Args&&... args)
    {
        owned.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        list.push_back(owned.back().get());
    }
    void Push(const char* text) { Add<FlashActionPushEx>(text); }
    void PushInt(std::int32_t value) { Add<FlashActionPushEx>(PushInteger, value); }
};

// A button showing `shape` in every state, running `actions` when pressed.
int WriteButton(std::ostream& out, FlashShapeWithStyle& shape, const Actions& actions)
{
    FlashTagDefineShape3 shapeTag(shape);
    FlashTagDefineButton2 button(false);
    FlashButtonRecord record(shapeTag.GetID(), 2,
                             FlashButtonRecord::Up | FlashButtonRecord::Over | FlashButtonRecord::Down
                                 | FlashButtonRecord::HitTest,
                             FlashMatrix(), FlashColorTransform());
    button.AddButtonRecord(&record);
    button.AddActionCondition(actions.list, kOnPress);
    out << shapeTag << button;
    return button.GetID();
}

// gotoAndStop(_currentframe - 1) or (+ 1) on the clip holding the button.
template <typename Step>
Actions FrameStep()
{
    Actions a;
    a.Push("_currentframe");
    a.Add<FlashActionGetVariable>();
    a.Add<Step>();
    a.Add<FlashActionPushEx>(1.0);
    a.Push("gotoAndStop");
    a.Add<FlashActionCallFunction>();
    a.Add<FlashActionPop>();
    return a;
}

// A button whose disc has its right edge at `right`; the arrow points right.
int WriteRightButton(std::ostream& out, const Scale& s, double right, double top, const Actions& actions)
{
    Styles styles({ kButtonColour, kWhite }, kButtonColour);
    FlashShapeWithStyle shape;
    styles.ApplyTo(shape);
    AddDisc(shape, s, right - kDisc, top);
    // Drawn counter-clockwise: the arrow is on the edges' left.
    shape.AddShapeRecordChange(MoveTo(s.X(right - 16), s.Y(top + 8), 2, 0, 1));
    Edges(shape, s, { { 0, 13 }, { 7, -7 }, { -7, -6 } });
    return WriteButton(out, shape, actions);
}

CString LoadedText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

int CQuizOverlay::WriteBackButton(std::ostream& out, double scaleX, double scaleY)
{
    const Scale s { scaleX, scaleY };
    const double x = m_iXpos, y = m_iYpos, h = m_iHeight;
    Styles styles({ kButtonColour, kWhite }, kButtonColour);
    FlashShapeWithStyle shape;
    styles.ApplyTo(shape);
    AddDisc(shape, s, x + 60, y + h - 64);
    // Drawn clockwise: the arrow is on the edges' right.
    shape.AddShapeRecordChange(MoveTo(s.X(x + 76), s.Y(y + h - 56), 0, 2, 1));
    Edges(shape, s, { { 0, 13 }, { -7, -7 }, { 7, -6 } });
    return WriteButton(out, shape, FrameStep<FlashActionDecrement>());
}

int CQuizOverlay::WriteNextButton(std::ostream& out, double scaleX, double scaleY)
{
    const double x = m_iXpos, y = m_iYpos, w = m_iWidth, h = m_iHeight;
    return WriteRightButton(out, { scaleX, scaleY }, x + w - 60, y + h - 64, FrameStep<FlashActionIncrement>());
}

CString CQuizOverlay::GetResultMailtoPrefix() const
{
    return CString("mailto:") + GetEmailAddress() + "?subject=" + PercentEncode(GetEmailSubject()) + "&body=";
}

int CQuizOverlay::WriteEmailResultButton(std::ostream& out, double scaleX, double scaleY)
{
    const LONG identifier = GetQuizProjectUID();
    if (QuizCodeIdentifier(identifier) == 0)
        MessageBoxA(GetMainWindowHandle(), "Lintavo project UID not set.\nScore reporting by email may not work.",
                    "Internal Error", MB_OK | MB_ICONERROR);
    const double x = m_iXpos, y = m_iYpos, w = m_iWidth, h = m_iHeight;
    const double top = y + h - (GetShowPrintResultButton() ? 189 : 139);

    // mailto + title " : " + the cumulative percentage + "% " and a line
    // break + "Score verification code: " + es(percentage, identifier).
    const CString address = GetResultMailtoPrefix();
    const CString title = PercentEncode(GetCumulativeScoreTitleText()) + " %3A ";
    const CString codeLine = CString("%25 %0D%0A") + PercentEncode(LoadedText(IDS_QUIZ_CODE_LINE));
    Actions a;
    a.Push(address);
    a.Push(title);
    a.Push("_parent");
    a.Add<FlashActionGetVariable>();
    a.Push("iCommulativePctScore");
    a.Add<FlashActionGetMember>();
    a.Push(codeLine);
    a.Add<FlashActionStringAdd>();
    a.Add<FlashActionStringAdd>();
    a.Add<FlashActionStringAdd>();
    a.PushInt(identifier);
    a.Push("_parent");
    a.Add<FlashActionGetVariable>();
    a.Push("iCommulativePctScore");
    a.Add<FlashActionGetMember>();
    a.PushInt(2);
    a.Push("es");
    a.Add<FlashActionCallFunction>();
    a.Add<FlashActionStringAdd>();
    a.Push("_self");
    a.Add<FlashActionGetURL2>(0);
    return WriteRightButton(out, { scaleX, scaleY }, x + w - 60, top, a);
}

int CQuizOverlay::WritePrintResultButton(std::ostream& out, double scaleX, double scaleY)
{
    const double x = m_iXpos, y = m_iYpos, w = m_iWidth, h = m_iHeight;
    Actions a;
    a.PushInt(0);
    a.Push("_parent");
    a.Add<FlashActionGetVariable>();
    a.Push("printScreen");
    a.Add<FlashActionCallMethod>();
    a.Add<FlashActionPop>();
    return WriteRightButton(out, { scaleX, scaleY }, x + w - 60, y + h - 139, a);
}

int CQuizOverlay::WriteCheckBoxClip(std::ostream& out, double scaleX, double scaleY)
{
    const Scale s { scaleX, scaleY };
    Styles boxStyles({ kWhite }, kBoxOutline);
    FlashShapeWithStyle box;
    boxStyles.ApplyTo(box);
    box.AddShapeRecordChange(MoveTo(0, 0, 0, 1, 1));
    Edges(box, s, { { 22, 0 }, { 0, 22 }, { -22, 0 }, { 0, -22 } });

    Styles markStyles({ kMarkColour }, kMarkColour);
    FlashShapeWithStyle mark;
    markStyles.ApplyTo(mark);
    mark.AddShapeRecordChange(MoveTo(s.X(3), s.Y(4), 0, 1, 1));
    Edges(mark, s,
          { { 4, 0 },
            { 4, 5 },
            { 4, -5 },
            { 4, 0 },
            { -5, 7 },
            { 5, 7 },
            { -4, 0 },
            { -4, -5 },
            { -4, 5 },
            { -4, 0 },
            { 5, -7 },
            { -5, -7 } });

    FlashTagDefineShape3 boxTag(box);
    FlashTagDefineShape3 markTag(mark);
    out << boxTag << markTag;

    FlashActionStop stop;
    FlashTagDoAction stopFirst, stopSecond;
    stopFirst.AddAction(&stop);
    stopSecond.AddAction(&stop);
    FlashTagPlaceObject2ex placeBox(0, boxTag.GetID(), FlashMatrix());
    FlashTagPlaceObject2ex placeMark(1, markTag.GetID(), FlashMatrix());
    FlashTagShowFrame show;
    FlashTagSprite sprite;
    sprite.AddFlashTag(&placeBox);
    sprite.AddFlashTag(&stopFirst);
    sprite.AddFlashTag(&show);
    sprite.AddFlashTag(&placeMark);
    sprite.AddFlashTag(&stopSecond);
    sprite.AddFlashTag(&show);
    out << sprite;
    return sprite.GetID();
}

int CQuizOverlay::WriteBackgroundShape(std::ostream& out, double scaleX, double scaleY)
{
    const Scale s { scaleX, scaleY };
    const double x = m_iXpos, y = m_iYpos, w = m_iWidth, h = m_iHeight;
    const FlashRGB background(GetRValue(m_backgroundColor), GetGValue(m_backgroundColor), GetBValue(m_backgroundColor),
                              255);
    Styles styles({ background }, kButtonColour);
    FlashShapeWithStyle shape;
    styles.ApplyTo(shape);
    shape.AddShapeRecordChange(MoveTo(s.X(x), s.Y(y), 0, 1, 0));
    AddStraightEdge(shape, s.X(w), 0);
    AddStraightEdge(shape, 0, s.Y(h));
    AddStraightEdge(shape, -s.X(w), 0);
    AddStraightEdge(shape, 0, -s.Y(h));
    // The line between the questions and the buttons.
    shape.AddShapeRecordChange(MoveTo(s.X(x + 60), s.Y(y + h - 74), 0, 0, 1));
    AddStraightEdge(shape, s.X(w - 120), 0);
    FlashTagDefineShape3 tag(shape);
    out << tag;
    return tag.GetID();
}
