/*
 * Lets the client call static Java methods through JNI and lets Java code call back. Starting it
 * takes the virtual machine already in the process or creates one, wraps it in a host object and
 * binds the native callback. A call then fetches the thread's environment, opens a local reference
 * frame, finds the class, builds the method signature from the argument kinds, calls, and turns a
 * pending Java exception into a fault before the frame is closed. Texts are converted between
 * UTF-8 and UTF-16 at the border. Without MJ_HAVE_JNI, starting just reports that there is no Java
 * host.
 */
#include "platform/host/jni_host.h"

#ifdef MJ_HAVE_JNI

#include <jni.h>

#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/utf8.h"

namespace mj {

namespace {

// Local references of one call live in their own frame, released on every path.
constexpr jint kLocalFrame = 32;

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    for (char32_t cp : eng::utf8::Decode(text)) {
        // Code points above the basic plane take two units: U+1F600 less 0x10000 is 0xF600, whose
        // upper ten bits give 0xD83D and lower ten 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view wide) {
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = wide[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] < 0xE000) {
            // Joins a pair back: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is
            // U+1F600; the extra step of i skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        eng::utf8::Append(out, cp);
    }
    return out;
}

// FindClass expects com/example/Name where callers write com.example.Name.
std::string Slashed(std::string_view className) {
    std::string s(className);
    for (char& c : s)
        if (c == '.') c = '/';
    return s;
}

// UTF-8 to the UTF-16 that Java strings hold (the modified UTF-8 of NewStringUTF would mangle
// characters outside the basic plane).
jstring ToJava(JNIEnv* env, std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

// A null Java string stays distinct from an empty one. The length counts UTF-16 units, and
// GetStringRegion copies them, so nothing has to be released.
std::optional<std::string> FromJava(JNIEnv* env, jstring s) {
    if (!s) return std::nullopt;
    const jsize n = env->GetStringLength(s);
    std::u16string wide(static_cast<std::size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(wide.data()));
    return Utf16ToUtf8(wide);
}

// The pending exception as a fault, cleared.
std::optional<HostFault> TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return std::nullopt;
    jthrowable t = env->ExceptionOccurred();
    // Most JNI calls are not allowed while an exception is pending, so it is cleared before the
    // lookups below; t still refers to it.
    env->ExceptionClear();
    HostFault fault;
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    jmethodID trace = env->GetMethodID(throwable, "getStackTrace", "()[Ljava/lang/StackTraceElement;");
    jclass element = env->FindClass("java/lang/StackTraceElement");
    jmethodID elementText = env->GetMethodID(element, "toString", "()Ljava/lang/String;");
    fault.message = FromJava(env, static_cast<jstring>(env->CallObjectMethod(t, toString))).value_or("");
    auto frames = static_cast<jobjectArray>(env->CallObjectMethod(t, trace));
    const jsize count = frames ? env->GetArrayLength(frames) : 0;
    for (jsize i = 0; i < count; ++i) {
        jobject e = env->GetObjectArrayElement(frames, i);
        if (!fault.stackTrace.empty()) fault.stackTrace += '\n';
        fault.stackTrace +=
            "  at " + FromJava(env, static_cast<jstring>(env->CallObjectMethod(e, elementText))).value_or("");
        env->DeleteLocalRef(e);
    }
    env->ExceptionClear();  // a failure while describing the failure is not worth more
    return fault;
}

// Runs on whichever Java thread calls post; the texts are copied before Deliver passes them on, so
// no Java reference outlives this call. A null text arrives as an empty one.
void JNICALL Post(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
    auto o = FromJava(env, object);
    auto m = FromJava(env, method);
    if (!o || !m) return;  // a call without a target goes nowhere
    Host::Deliver(std::move(*o), std::move(*m), FromJava(env, text).value_or(""));
}

class Jvm final : public Host {
  public:
    explicit Jvm(JavaVM* vm) : vm_(vm) {}

    bool HasClass(std::string_view className) override {
        JNIEnv* env = Env();
        if (!env || env->PushLocalFrame(kLocalFrame) != JNI_OK) return false;
        jclass c = env->FindClass(Slashed(className).c_str());
        // A missing class leaves an exception pending, which would spoil the next JNI call.
        // Afterwards c is compared with null but not used as a reference, as the frame has
        // released it.
        env->ExceptionClear();
        env->PopLocalFrame(nullptr);
        return c != nullptr;
    }

    HostReply CallStatic(std::string_view className, std::string_view method, std::span<const HostArg> args,
                         HostResult result) override {
        HostReply reply;
        JNIEnv* env = Env();
        // Each text argument takes one local reference, so the frame grows with the arguments:
        // eight of them ask for room for 40.
        if (!env || env->PushLocalFrame(static_cast<jint>(kLocalFrame + args.size())) != JNI_OK) return reply;
        jclass c = env->FindClass(Slashed(className).c_str());
        if (!c) {
            env->ExceptionClear();
            env->PopLocalFrame(nullptr);
            return reply;
        }
        reply.classFound = true;
        std::string signature = "(";
        std::vector<jvalue> values(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (const auto* s = std::get_if<std::string>(&args[i])) {
                signature += "Ljava/lang/String;";
                values[i].l = ToJava(env, *s);
            } else if (const auto* n = std::get_if<std::int32_t>(&args[i])) {
                signature += "I";
                values[i].i = *n;
            } else {
                signature += "Z";
                values[i].z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE;
            }
        }
        signature += ")";
        // Indexed by HostResult, so the entries must keep the enum's order: Void, Bool, Int,
        // String.
        constexpr const char* kResult[] = {"V", "Z", "I", "Ljava/lang/String;"};
        signature += kResult[static_cast<int>(result)];
        jmethodID id = env->GetStaticMethodID(c, std::string(method).c_str(), signature.c_str());
        if (!id) {
            reply.fault = TakeException(env);
            env->PopLocalFrame(nullptr);
            return reply;
        }
        switch (result) {
            case HostResult::Void:
                env->CallStaticVoidMethodA(c, id, values.data());
                break;
            case HostResult::Bool:
                reply.boolValue = env->CallStaticBooleanMethodA(c, id, values.data());
                break;
            case HostResult::Int:
                reply.intValue = env->CallStaticIntMethodA(c, id, values.data());
                break;
            case HostResult::String: {
                auto s = static_cast<jstring>(env->CallStaticObjectMethodA(c, id, values.data()));
                // With an exception pending the returned reference has no meaning and string
                // functions may not be called.
                if (!env->ExceptionCheck()) reply.text = FromJava(env, s);
                break;
            }
        }
        reply.fault = TakeException(env);
        if (reply.fault) reply = HostReply{true, reply.fault};  // a failed call has the neutral result
        env->PopLocalFrame(nullptr);
        return reply;
    }

    // Installs the callback where the class path has its class; without it the host cannot call.
    void InstallCallback() {
        JNIEnv* env = Env();
        if (!env) return;
        jclass c = env->FindClass(Slashed(JniHost::kCallbackClass).c_str());
        if (!c) {
            env->ExceptionClear();
            eng::Log::Warning("JniHost.Start: no class {}; the host cannot call the client",
                              JniHost::kCallbackClass);
            return;
        }
        // The signature must match a static native post taking three Strings and returning void,
        // which is also what Post's parameters assume.
        JNINativeMethod post{const_cast<char*>("post"),
                             const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                             reinterpret_cast<void*>(&Post)};
        if (env->RegisterNatives(c, &post, 1) != JNI_OK) {
            env->ExceptionClear();
            eng::Log::Error("JniHost.Start: {}.post could not be bound", JniHost::kCallbackClass);
        }
        env->DeleteLocalRef(c);
    }

  private:
    // The main thread is attached once and stays attached.
    JNIEnv* Env() {
        // A JNIEnv belongs to one thread, so it is asked for on each use and not stored.
        void* env = nullptr;
        if (vm_->GetEnv(&env, JNI_VERSION_1_8) == JNI_OK) return static_cast<JNIEnv*>(env);
        if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
        return static_cast<JNIEnv*>(env);
    }
    // Borrowed: destroying the host leaves the machine running, so a later Start finds it again.
    JavaVM* vm_;
};

}  // namespace

std::unique_ptr<Host> JniHost::Start(const std::string& classPath, std::string* error) {
    static std::mutex mutex;
    // Holds two threads back from both seeing no machine and each trying to create one.
    std::lock_guard lock(mutex);
    JavaVM* vm = nullptr;
    jsize count = 0;
    // A machine that already exists is used as it is, and classPath then has no effect.
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count == 0) {
        // The options point into this string, so it must live until JNI_CreateJavaVM returns.
        std::string option = "-Djava.class.path=" + classPath;
        // -Xrs keeps the machine from taking over process signals such as an interrupt.
        JavaVMOption options[] = {{option.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = 2;
        init.options = options;
        init.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&vm, &env, &init) != JNI_OK) {
            if (error) *error = "the Java virtual machine did not start";
            return nullptr;
        }
    }
    auto host = std::make_unique<Jvm>(vm);
    host->InstallCallback();
    return host;
}

}  // namespace mj

#else

namespace mj {

std::unique_ptr<Host> JniHost::Start(const std::string&, std::string* error) {
    if (error) *error = "this build has no Java host";
    return nullptr;
}

}  // namespace mj

#endif
