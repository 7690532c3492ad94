/* Draws every case of cases.txt with the Win32 drawing API into a 32-bit DIB
 * section of a memory DC, as the class library's canvas would issue the calls,
 * and writes one binary PPM per case. Built with the MinGW cross compiler and
 * run under Wine by make-references; the pictures it makes are committed, so
 * the tests need neither.
 *
 *   gdi-reference CASES OUTDIR
 *
 * Canvas rules copied here on purpose: every case starts on white with a
 * solid black pen of width 1 and a solid white brush; a solid brush makes the
 * background opaque in the brush colour (gaps of styled pens show it), any
 * other brush makes it transparent. */

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Size is the side of every square picture in pixels. MaxPoints caps the vertices one polyline or
   polygon line may give; pairs past it are dropped. */
enum { Size = 100, MaxPoints = 64 };

/* Holds the memory DC, the DIB section's pixel memory, and the pen and brush as the case last set
   them. Realize turns these fields into selected GDI objects. */
typedef struct {
    HDC dc;
    /* Points to top-down 32-bit rows of Size pixels each. Reset writes it directly and
       WritePicture reads it. */
    DWORD *pixels;
    int penStyle, penWidth;
    COLORREF penColor;
    int brushStyle; /* -1 solid, -2 clear, else HS_* */
    COLORREF brushColor;
} Canvas;

static COLORREF ParseColor(const char *hex)
{
    /* Reads the text as hex 0xRRGGBB, so "FF8000" gives red 255, green 128 and blue 0, which RGB
       then packs in GDI's order. Text that isn't hex gives 0, black. */
    unsigned long rgb = strtoul(hex, NULL, 16);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

typedef struct {
    const char *name;
    int value;
} NamedValue;

static int Lookup(const NamedValue *table, size_t count, const char *name, const char *what)
{
    /* Linear search by exact, case-sensitive name. An unknown name ends the program with status 2
       instead of returning. */
    for (size_t i = 0; i < count; ++i)
        if (strcmp(name, table[i].name) == 0)
            return table[i].value;
    fprintf(stderr, "unknown %s %s\n", what, name);
    exit(2);
}

/* Works only on real arrays, where sizeof gives the element count; a pointer argument would give
   the wrong count. */
#define LOOKUP(table, name, what) Lookup(table, sizeof table / sizeof table[0], name, what)

static const NamedValue PenStyles[] = {
    {"solid", PS_SOLID}, {"dash", PS_DASH}, {"dot", PS_DOT}, {"dashdot", PS_DASHDOT},
    {"dashdotdot", PS_DASHDOTDOT}, {"clear", PS_NULL}, {"insideframe", PS_INSIDEFRAME}};
/* -1 solid, -2 clear, else a hatch style */
static const NamedValue BrushStyles[] = {
    {"solid", -1}, {"clear", -2}, {"horizontal", HS_HORIZONTAL}, {"vertical", HS_VERTICAL},
    {"fdiagonal", HS_FDIAGONAL}, {"bdiagonal", HS_BDIAGONAL}, {"cross", HS_CROSS}, {"diagcross", HS_DIAGCROSS}};

/* Selects fresh GDI objects for the canvas's pen and brush. */
static void Realize(Canvas *c)
{
    /* A new pen and brush are made on every call; "clear" uses the stock null brush. */
    HPEN pen = CreatePen(c->penStyle, c->penWidth, c->penColor);
    HBRUSH brush = c->brushStyle == -1   ? CreateSolidBrush(c->brushColor)
                   : c->brushStyle == -2 ? (HBRUSH)GetStockObject(NULL_BRUSH)
                                         : CreateHatchBrush(c->brushStyle, c->brushColor);
    /* SelectObject returns the object being replaced, and deleting it leaves only the current pen
       and brush alive. DeleteObject does not free stock objects such as the null brush. */
    DeleteObject(SelectObject(c->dc, pen));
    DeleteObject(SelectObject(c->dc, brush));
    /* This applies the header's canvas rule. Only a solid brush paints the gaps of styled pens and
       hatch backgrounds, and it paints them in its own colour. */
    if (c->brushStyle == -1) {
        SetBkColor(c->dc, c->brushColor);
        SetBkMode(c->dc, OPAQUE);
    } else {
        SetBkMode(c->dc, TRANSPARENT);
    }
}

static void Reset(Canvas *c)
{
    /* 0x00FFFFFF is white in the DIB's blue-green-red layout, so every case starts on a white
       picture. */
    for (int i = 0; i < Size * Size; ++i)
        c->pixels[i] = 0x00FFFFFF;
    c->penStyle = PS_SOLID;
    c->penWidth = 1;
    c->penColor = RGB(0, 0, 0);
    c->brushStyle = -1;
    c->brushColor = RGB(255, 255, 255);
    /* Moves the current position back to the origin, so a lineto at the start of a case doesn't
       continue from the previous case. */
    MoveToEx(c->dc, 0, 0, NULL);
    Realize(c);
}

static int ReadPoints(char *rest, POINT *points)
{
    int count = 0;
    /* Reads whitespace-separated x y pairs with strtok, which modifies rest. A trailing lone x is
       dropped and at most MaxPoints pairs are kept; "1 2 3 4 5" gives two points, (1,2) and (3,4). */
    for (char *word = strtok(rest, " \t\r\n"); word && count < MaxPoints; word = strtok(NULL, " \t\r\n")) {
        char *y = strtok(NULL, " \t\r\n");
        if (!y)
            break;
        points[count].x = atoi(word);
        points[count].y = atoi(y);
        ++count;
    }
    return count;
}

static void WritePicture(const Canvas *c, const char *dir, const char *name)
{
    char path[512];
    snprintf(path, sizeof path, "%s/%s.ppm", dir, name);
    FILE *out = fopen(path, "wb");
    if (!out) {
        fprintf(stderr, "cannot write %s\n", path);
        exit(1);
    }
    /* GDI may batch drawing calls. Flushing makes the DIB memory hold every drawn pixel before it
       is read. */
    GdiFlush();
    fprintf(out, "P6\n%d %d\n255\n", Size, Size);
    for (int i = 0; i < Size * Size; ++i) {
        const DWORD p = c->pixels[i];
        /* A DIB pixel holds blue in its low byte and red in bits 16-23, while PPM wants red,
           green, blue in that order. */
        const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
        fwrite(rgb, 1, 3, out);
    }
    fclose(out);
}

static void Command(Canvas *c, char *line)
{
    char verb[32] = "";
    int used = 0;
    /* %n records where the verb and its trailing blanks end, so the arguments are parsed from
       there. A line with no word returns quietly. */
    if (sscanf(line, "%31s %n", verb, &used) < 1)
        return;
    char *rest = line + used;
    char a[32], b[32];
    int w, x1, y1, x2, y2;
    POINT points[MaxPoints];
    /* A known verb whose arguments don't parse falls through to the last branch and stops the
       program with status 2. */
    if (strcmp(verb, "pen") == 0 && sscanf(rest, "%31s %d %31s", a, &w, b) == 3) {
        c->penStyle = LOOKUP(PenStyles, a, "pen style");
        c->penWidth = w;
        c->penColor = ParseColor(b);
        Realize(c);
    } else if (strcmp(verb, "brush") == 0 && sscanf(rest, "%31s %31s", a, b) == 2) {
        c->brushStyle = LOOKUP(BrushStyles, a, "brush style");
        c->brushColor = ParseColor(b);
        Realize(c);
    } else if (strcmp(verb, "rectangle") == 0 && sscanf(rest, "%d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
        Rectangle(c->dc, x1, y1, x2, y2);
    } else if (strcmp(verb, "ellipse") == 0 && sscanf(rest, "%d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
        Ellipse(c->dc, x1, y1, x2, y2);
    } else if (strcmp(verb, "fillrect") == 0 && sscanf(rest, "%d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
        RECT r = {x1, y1, x2, y2};
        /* FillRect paints with the selected brush and no pen, leaving out the right and bottom
           edges. */
        FillRect(c->dc, &r, (HBRUSH)GetCurrentObject(c->dc, OBJ_BRUSH));
    } else if (strcmp(verb, "moveto") == 0 && sscanf(rest, "%d %d", &x1, &y1) == 2) {
        MoveToEx(c->dc, x1, y1, NULL);
    } else if (strcmp(verb, "lineto") == 0 && sscanf(rest, "%d %d", &x1, &y1) == 2) {
        LineTo(c->dc, x1, y1);
    } else if (strcmp(verb, "polyline") == 0) {
        /* ReadPoints is called as an argument, so it fills points before Polyline runs. */
        Polyline(c->dc, points, ReadPoints(rest, points));
    } else if (strcmp(verb, "polygon") == 0) {
        Polygon(c->dc, points, ReadPoints(rest, points));
    } else if (strcmp(verb, "tolerance") == 0) {
        /* for the tests only */
    } else {
        fprintf(stderr, "cannot read: %s", line);
        exit(2);
    }
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: gdi-reference CASES OUTDIR\n");
        return 2;
    }
    FILE *in = fopen(argv[1], "r");
    if (!in) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Size;
    info.bmiHeader.biHeight = -Size; /* top-down rows */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Canvas c;
    memset(&c, 0, sizeof c);
    /* Both the DC and the DIB are checked together below. CreateDIBSection stores the pixel
       memory's address in bits. */
    c.dc = CreateCompatibleDC(NULL);
    void *bits = NULL;
    HBITMAP dib = CreateDIBSection(c.dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!c.dc || !dib || !bits) {
        fprintf(stderr, "no DIB section\n");
        return 1;
    }
    c.pixels = (DWORD *)bits;
    /* The DC's original bitmap, pen and brush are kept so they can be put back before the DC is
       deleted. */
    HGDIOBJ oldBitmap = SelectObject(c.dc, dib);
    HGDIOBJ oldPen = GetCurrentObject(c.dc, OBJ_PEN);
    HGDIOBJ oldBrush = GetCurrentObject(c.dc, OBJ_BRUSH);

    char line[1024], name[128] = "";
    while (fgets(line, sizeof line, in)) {
        /* Leading blanks are skipped. Lines that start with # and blank lines are ignored. */
        char *text = line + strspn(line, " \t");
        if (*text == '#' || *text == '\n' || *text == '\r' || *text == '\0')
            continue;
        /* A case line first writes the previous case's picture, then takes the new name and resets
           the canvas. Commands before the first case line are drawn but never written. */
        if (strncmp(text, "case ", 5) == 0) {
            if (name[0])
                WritePicture(&c, argv[2], name);
            /* A name longer than 127 characters is cut there. */
            sscanf(text + 5, "%127s", name);
            Reset(&c);
            continue;
        }
        Command(&c, text);
    }
    /* No case line follows the last case, so its picture is written here. */
    if (name[0])
        WritePicture(&c, argv[2], name);
    fclose(in);
    /* Selecting the original pen and brush returns the last ones Realize created, and those are
       freed. */
    DeleteObject(SelectObject(c.dc, oldPen));
    DeleteObject(SelectObject(c.dc, oldBrush));
    SelectObject(c.dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(c.dc);
    return 0;
}
