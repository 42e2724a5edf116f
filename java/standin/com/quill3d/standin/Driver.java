package com.quill3d.standin;

import com.quill3d.bridge.MessageBridge;
import com.quill3d.business.AlertMessageCallback;
import com.quill3d.player.EngineMgr;
import com.quill3d.player.QuillPlayerAgent;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.concurrent.atomic.AtomicReference;

/** What the native tests do as the host: everything runs on fresh Java threads, as a host's would. */
public final class Driver {
    /** Separates the elements of a String[] argument. */
    public static final String ARRAY_SEPARATOR = "\u001e";

    private Driver() {}

    /** A fresh host: new engine manager (dark mode on), no calls, no scripts, no alert. */
    public static void reset(String bundlePath) { reset(bundlePath, true); }

    /** A fresh host as {@link #reset(String)}, in the given theme. */
    public static void reset(String bundlePath, boolean darkMode) {
        QuillPlayerAgent.quillEngineMgr = new EngineMgr(darkMode, bundlePath);
        Recorder.clear();
        StandInProxy.clearScripts();
        StandInProxy.resetAlert();
    }

    public static String[] calls() { return Recorder.calls(); }

    public static void script(String method, String script) { StandInProxy.script(method, script); }

    public static void awaitAnswers() throws InterruptedException { StandInProxy.awaitAnswers(); }

    /** What "setQuillImpel" received; null when nothing. */
    public static Object impel() { return QuillPlayerAgent.quillEngineMgr.quillProxy.impel; }

    public static boolean impelIsQuillBusiness() { return impel() instanceof com.quill3d.business.QuillBusiness; }

    /**
     * Calls the received command receiver's method on a new thread and returns its result. The
     * arguments are texts converted to the parameter types of the method with that name and
     * argument count (int, boolean, String, String[] split at ARRAY_SEPARATOR).
     */
    public static Object callOnHostThread(String name, String[] args) throws Exception {
        Object target = impel();
        Method method = null;
        for (Method m : com.quill3d.business.QuillBusiness.class.getMethods()) {
            if (m.getName().equals(name) && m.getParameterCount() == args.length) method = m;
        }
        if (method == null) throw new NoSuchMethodException(name + "/" + args.length);
        Class<?>[] types = method.getParameterTypes();
        Object[] values = new Object[args.length];
        for (int i = 0; i < args.length; i++) values[i] = convert(args[i], types[i]);
        Method chosen = method;
        return onThread(() -> chosen.invoke(target, values));
    }

    /** Presses "confirm", "refuse" or "cancel" on the last alert, on a new thread. */
    public static void pressAlert(String which) throws Exception {
        AlertMessageCallback callback = StandInProxy.lastAlert();
        onThread(() -> {
            switch (which) {
                case "confirm": callback.onConfirm(); break;
                case "refuse": callback.onRefuse(); break;
                default: callback.onCancel(); break;
            }
            return null;
        });
    }

    /** Delivers a message to the native bridge from a new thread. */
    public static void sendMessage(String object, String method, String text) throws Exception {
        onThread(() -> {
            MessageBridge.sendMessage(object, method, text);
            return null;
        });
    }

    /** The command envelope {methodName, value} from a new thread. */
    public static void sendEnvelope(String methodName, String valueJson) throws Exception {
        sendMessage(StandInProxy.BRIDGE_OBJECT, "OnNativeInvokeQuill",
                "{\"methodName\":" + Json.quote(methodName) + ",\"value\":" + Json.quote(valueJson) + "}");
    }

    private interface Body {
        Object run() throws Exception;
    }

    private static Object onThread(Body body) throws Exception {
        AtomicReference<Object> result = new AtomicReference<>();
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread thread = new Thread(() -> {
            try {
                result.set(body.run());
            } catch (InvocationTargetException e) {
                failure.set(e.getCause());
            } catch (Throwable e) {
                failure.set(e);
            }
        }, "stand-in host thread");
        thread.start();
        thread.join();
        if (failure.get() != null) throw new RuntimeException("host thread failed", failure.get());
        return result.get();
    }

    private static Object convert(String text, Class<?> type) {
        if (type == int.class) return Integer.parseInt(text);
        if (type == boolean.class) return Boolean.parseBoolean(text);
        if (type == String[].class) return text.isEmpty() ? new String[0] : text.split(ARRAY_SEPARATOR, -1);
        return text;
    }
}
