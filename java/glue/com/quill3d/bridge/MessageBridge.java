package com.quill3d.bridge;

/**
 * The host's way to reach the native module: delivers one text message to a named native object.
 * The module's bridge object is "NativeMethodCenter"; its methods are "OnApiOk", "OnApiError"
 * (the answer envelopes) and "OnNativeInvokeQuill" (the command envelope). Callable from any
 * thread once the native library is loaded.
 */
public final class MessageBridge {
    private MessageBridge() {}

    public static native void sendMessage(String objectName, String methodName, String message);
}
