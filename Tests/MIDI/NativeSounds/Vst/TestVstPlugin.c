/* A small VST 2 plug-in for the host's tests, built in several variants
 * from this one file:
 *   default            an instrument with two outputs: a sine per held note
 *                      at level velocity / 127; parameter 0 is "Bypass"
 *   TEST_ONE_OUTPUT    the instrument with one output
 *   TEST_MAIN_ONLY     the instrument's entry exported only as "main"
 *   TEST_NO_ENTRY      no entry function at all
 *   TEST_BAD_MAGIC     a record without the magic
 *   TEST_EFFECT        an effect: two inputs halved into two outputs
 *   TEST_EDITOR=1|2    an editor whose rectangle is 0 x 0 (1) or not given (2)
 * Every instrument logs the delta frames of the events it receives, read
 * by the tests through TestVstReadDeltas. An editor counts its idle calls
 * (TestVstReadIdles) and asks the host for a new size on request
 * (TestVstRequestSize). The layout of the records is the
 * interface's 64-bit one. */
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

struct Effect;
typedef intptr_t (*Callback)(struct Effect*, int32_t, int32_t, intptr_t, void*, float);
typedef void (*Process)(struct Effect*, float**, float**, int32_t);

struct Effect {
    int32_t magic;
    Callback dispatcher;
    Process process;
    void (*setParameter)(struct Effect*, int32_t, float);
    float (*getParameter)(struct Effect*, int32_t);
    int32_t programs, parameters, inputs, outputs, flags;
    intptr_t reserved1, reserved2;
    int32_t delay, realQualities, offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueId, version;
    Process processReplacing;
    void* processDouble;
    char future[56];
};
_Static_assert(sizeof(struct Effect) == 192, "effect record layout");

struct MidiEvent {
    int32_t type, byteSize, deltaFrames, flags, noteLength, noteOffset;
    unsigned char data[4];
    char detune, noteOffVelocity, reserved1, reserved2;
};
struct Events {
    int32_t count;
    intptr_t reserved;
    struct MidiEvent* events[2];
};
struct Rect {
    int16_t top, left, bottom, right;
};

enum { kMaxPending = 1024, kLogSize = 65536 };

struct Plugin {
    struct Effect effect;
    Callback host;
    float level[128];
    double phase[128];
    struct MidiEvent pending[kMaxPending];
    int pendingCount;
    float bypass;
    double rate;
    struct Rect rect;
};

/* Instances come from a fixed pool, so that one the host refuses and never
 * closes is no leak. */
enum { kPoolSize = 16 };
static struct Plugin g_pool[kPoolSize];
static int g_used[kPoolSize];

static int32_t g_deltas[kLogSize];
static int g_deltaCount;

EXPORT int TestVstReadDeltas(int32_t* out, int max)
{
    int n = g_deltaCount < max ? g_deltaCount : max;
    memcpy(out, g_deltas, sizeof(int32_t) * (size_t)n);
    return n;
}

EXPORT void TestVstClearDeltas(void) { g_deltaCount = 0; }

static int g_idles;
static struct Effect* g_editorEffect;

EXPORT int TestVstReadIdles(void) { return g_idles; }

/* Asks the host to size the open editor's window, as an editor does when
 * its content changes; the host's answer, or -1 without an open editor. */
EXPORT intptr_t TestVstRequestSize(int32_t width, int32_t height)
{
    if (g_editorEffect == NULL)
        return -1;
    struct Plugin* p = (struct Plugin*)g_editorEffect->object;
    return p->host(g_editorEffect, 15, width, height, NULL, 0);
}

__attribute__((unused)) static void Apply(struct Plugin* p, const struct MidiEvent* e)
{
    int status = e->data[0] & 0xF0;
    int key = e->data[1] & 0x7F;
    int velocity = e->data[2] & 0x7F;
    if (status == 0x90 && velocity > 0) {
        p->level[key] = (float)velocity / 127.0f;
        p->phase[key] = 0;
    } else if (status == 0x80 || status == 0x90) {
        p->level[key] = 0;
    }
}

static void Render(struct Effect* effect, float** inputs, float** outputs, int32_t frames, int accumulate)
{
    struct Plugin* p = (struct Plugin*)effect->object;
#ifdef TEST_EFFECT
    for (int32_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            outputs[c][i] = (accumulate ? outputs[c][i] : 0) + 0.5f * inputs[c][i];
    (void)p;
#else
    (void)inputs;
    int next = 0;
    for (int32_t i = 0; i < frames; ++i) {
        while (next < p->pendingCount && p->pending[next].deltaFrames <= i)
            Apply(p, &p->pending[next++]);
        float sum = 0;
        for (int key = 0; key < 128; ++key) {
            if (p->level[key] == 0)
                continue;
            double frequency = 440.0 * pow(2.0, (key - 69) / 12.0);
            sum += p->level[key] * (float)sin(p->phase[key]);
            p->phase[key] += 2 * M_PI * frequency / p->rate;
        }
        for (int c = 0; c < effect->outputs; ++c)
            outputs[c][i] = (accumulate ? outputs[c][i] : 0) + sum;
    }
    while (next < p->pendingCount)
        Apply(p, &p->pending[next++]);
    p->pendingCount = 0;
#endif
}

static void ProcessReplacing(struct Effect* e, float** in, float** out, int32_t frames) { Render(e, in, out, frames, 0); }
static void ProcessAccumulating(struct Effect* e, float** in, float** out, int32_t frames) { Render(e, in, out, frames, 1); }

static void SetParameter(struct Effect* effect, int32_t index, float value)
{
    struct Plugin* p = (struct Plugin*)effect->object;
    if (index == 0)
        p->bypass = value;
    /* Tell the host, as a plug-in does when its parameter moves. */
    p->host(effect, 0, index, 0, NULL, value);
}

static float GetParameter(struct Effect* effect, int32_t index)
{
    return index == 0 ? ((struct Plugin*)effect->object)->bypass : 0;
}

static intptr_t Dispatch(struct Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* pointer, float opt)
{
    struct Plugin* p = (struct Plugin*)effect->object;
    (void)value;
    switch (opcode) {
    case 1: /* close */
        g_used[p - g_pool] = 0;
        if (g_editorEffect == effect)
            g_editorEffect = NULL;
        return 0;
    case 14: /* editor open */
        g_editorEffect = effect;
        return 1;
    case 15: /* editor close */
        g_editorEffect = NULL;
        return 0;
    case 19: /* editor idle */
        ++g_idles;
        return 0;
    case 8: /* parameter name; asks the host for the time meanwhile, as plug-ins do */
        p->host(effect, 7, 0, 0, NULL, 0);
        strcpy((char*)pointer, index == 0 ? "Bypass" : "Level");
        return 0;
    case 10:
        p->rate = opt;
        return 0;
    case 13: /* editor rectangle */
#if defined(TEST_EDITOR) && TEST_EDITOR == 1
        *(struct Rect**)pointer = &p->rect;
#endif
        return 0;
    case 25: { /* events */
        const struct Events* events = (const struct Events*)pointer;
        for (int i = 0; i < events->count; ++i) {
            if (g_deltaCount < kLogSize)
                g_deltas[g_deltaCount++] = events->events[i]->deltaFrames;
            if (p->pendingCount < kMaxPending)
                p->pending[p->pendingCount++] = *events->events[i];
        }
        return 1;
    }
    case 35: /* category */
#ifdef TEST_EFFECT
        return 1;
#else
        return 2;
#endif
    case 45:
        strcpy((char*)pointer, "Test Sine");
        return 1;
    default:
        return 0;
    }
}

static struct Effect* Create(Callback host)
{
    struct Plugin* p = NULL;
    for (int i = 0; i < kPoolSize && p == NULL; ++i)
        if (!g_used[i]) {
            g_used[i] = 1;
            p = &g_pool[i];
        }
    if (p == NULL)
        return NULL;
    memset(p, 0, sizeof *p);
    p->host = host;
    p->rate = 44100;
    /* Plug-ins ask the host's version before their record is known. */
    host(NULL, 1, 0, 0, NULL, 0);
    struct Effect* e = &p->effect;
#ifdef TEST_BAD_MAGIC
    e->magic = 0;
#else
    e->magic = 0x56737450;
#endif
    e->dispatcher = Dispatch;
    e->process = ProcessAccumulating;
    e->processReplacing = ProcessReplacing;
    e->setParameter = SetParameter;
    e->getParameter = GetParameter;
    e->parameters = 2;
    e->programs = 1;
#ifdef TEST_EFFECT
    e->inputs = 2;
#endif
#ifdef TEST_ONE_OUTPUT
    e->outputs = 1;
#else
    e->outputs = 2;
#endif
    e->flags = 1 << 4;
#ifdef TEST_EDITOR
    e->flags |= 1;
#endif
    e->object = p;
    e->uniqueId = 0x4D6C5453;
    return e;
}

#if defined(TEST_MAIN_ONLY)
EXPORT struct Effect* TestEntry(Callback host) __asm__("main");
EXPORT struct Effect* TestEntry(Callback host) { return Create(host); }
#elif !defined(TEST_NO_ENTRY)
EXPORT struct Effect* VSTPluginMain(Callback host) { return Create(host); }
#else
EXPORT struct Effect* NotAnEntry(Callback host) { return Create(host); }
#endif
