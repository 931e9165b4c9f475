// Reads the window titled "Kelvaro" through UI Automation's client API, as a
// screen reader does, and writes what it finds to the file OUTPUT as one JSON
// object: the window's process id as Windows has it, and each property of
// the table below as the program's provider gives it (an array for an array,
// "notSupported" for the value that says so). A call that fails is written
// to "errors" with its HRESULT.
//   uiaprobe OUTPUT
// Wine 8 creates no IUIAutomation object (its class is not registered and
// uiautomationcore's DllGetClassObject is a stub that ends the process), so
// the probe uses the functions beneath it, which Windows has as well; the
// HRESULT of CoCreateInstance goes into the output all the same.

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

DECLARE_HANDLE(HUIANODE);
using NodeFromHandle = HRESULT(WINAPI *)(HWND, HUIANODE *);
using GetPropertyValue = HRESULT(WINAPI *)(HUIANODE, int, VARIANT *);
using NodeRelease = BOOL(WINAPI *)(HUIANODE);
using GetReservedNotSupportedValue = HRESULT(WINAPI *)(IUnknown **);

constexpr CLSID CLSID_CUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};

struct Property {
    const char *name;
    int id;
};
constexpr Property Properties[] = {
    {"RuntimeId", 30000}, {"BoundingRectangle", 30001}, {"ProcessId", 30002}, {"ControlType", 30003},
    {"Name", 30005}, {"HasKeyboardFocus", 30008}, {"IsKeyboardFocusable", 30009}, {"IsEnabled", 30010},
    {"AutomationId", 30011}, {"ClassName", 30012}, {"HelpText", 30013}, {"IsControlElement", 30016},
    {"IsContentElement", 30017}, {"IsPassword", 30019}, {"IsOffscreen", 30022}, {"FrameworkId", 30024},
    {"IsWindowPatternAvailable", 30044},
};

std::string quoted(const wchar_t *text, int length)
{
    std::string bytes(length > 0 ? WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr) : 0, '\0');
    if (!bytes.empty())
        WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), int(bytes.size()), nullptr, nullptr);
    std::string json = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += char(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += char(c);
        }
    }
    return json + "\"";
}

std::string hresult(HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "\"0x%08lx\"", static_cast<unsigned long>(result));
    return code;
}

template<typename Element>
std::string array(SAFEARRAY *values, const char *format)
{
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(values, 1, &lower);
    SafeArrayGetUBound(values, 1, &upper);
    std::string json = "[";
    for (LONG i = lower; i <= upper; ++i) {
        Element value{};
        SafeArrayGetElement(values, &i, &value);
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        json += (i > lower ? "," : "") + std::string(text);
    }
    return json + "]";
}

// The value as JSON; empty for a type that no property of the table has.
std::string json(const VARIANT &value, IUnknown *notSupported)
{
    switch (value.vt) {
    case VT_EMPTY: return "null";
    case VT_BSTR: return quoted(value.bstrVal, int(SysStringLen(value.bstrVal)));
    case VT_I4: return std::to_string(value.lVal);
    case VT_BOOL: return value.boolVal != VARIANT_FALSE ? "true" : "false";
    case VT_UNKNOWN: return value.punkVal == notSupported ? "\"notSupported\"" : "";
    case VT_ARRAY | VT_I4: return array<LONG>(value.parray, "%ld");
    case VT_ARRAY | VT_R8: return array<double>(value.parray, "%.17g");
    default: return "";
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: uiaprobe OUTPUT\n", stderr);
        return 2;
    }
    std::vector<std::string> members, errors;
    const auto fail = [&errors](const std::string &call, HRESULT result) {
        errors.push_back("\"" + call + ": " + hresult(result).substr(1));
    };

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUnknown *automation = nullptr;
    const HRESULT created = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                             reinterpret_cast<void **>(&automation));
    members.push_back("\"CoCreateInstance(CUIAutomation)\":" + hresult(created));
    if (automation)
        automation->Release();

    const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    const auto function = [core](const char *name) { return reinterpret_cast<void *>(GetProcAddress(core, name)); };
    const auto nodeFromHandle = reinterpret_cast<NodeFromHandle>(function("UiaNodeFromHandle"));
    const auto getPropertyValue = reinterpret_cast<GetPropertyValue>(function("UiaGetPropertyValue"));
    const auto nodeRelease = reinterpret_cast<NodeRelease>(function("UiaNodeRelease"));
    const auto getNotSupported = reinterpret_cast<GetReservedNotSupportedValue>(function("UiaGetReservedNotSupportedValue"));
    const HWND window = FindWindowW(nullptr, L"Kelvaro");
    HUIANODE node = nullptr;
    IUnknown *notSupported = nullptr;
    if (!nodeFromHandle || !getPropertyValue || !nodeRelease || !getNotSupported) {
        fail("GetProcAddress(uiautomationcore)", HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
    } else if (!window) {
        fail("FindWindow(Kelvaro)", HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    } else if (const HRESULT found = nodeFromHandle(window, &node); FAILED(found)) {
        fail("UiaNodeFromHandle", found);
    } else {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        members.push_back("\"windowProcessId\":" + std::to_string(processId));
        getNotSupported(&notSupported);
        std::string properties = "{";
        for (const Property &property : Properties) {
            VARIANT value;
            VariantInit(&value);
            const HRESULT result = getPropertyValue(node, property.id, &value);
            const std::string text = SUCCEEDED(result) ? json(value, notSupported) : "";
            if (FAILED(result))
                fail(std::string("UiaGetPropertyValue(") + property.name + ")", result);
            else if (text.empty())
                fail(std::string("UiaGetPropertyValue(") + property.name + ") of type " + std::to_string(value.vt), E_UNEXPECTED);
            else
                properties += (properties.size() > 1 ? ",\"" : "\"") + std::string(property.name) + "\":" + text;
            VariantClear(&value);
        }
        members.push_back("\"properties\":" + properties + "}");
        nodeRelease(node);
    }
    CoUninitialize();

    std::string line = "{";
    for (const std::string &member : members)
        line += (line.size() > 1 ? "," : "") + member;
    line += ",\"errors\":[";
    for (size_t i = 0; i < errors.size(); ++i)
        line += (i ? "," : "") + errors[i];
    line += "]}\n";
    FILE *output = _wfopen(argv[1], L"wb");
    if (!output)
        return 2;
    std::fputs(line.c_str(), output);
    std::fclose(output);
    return 0;
}
