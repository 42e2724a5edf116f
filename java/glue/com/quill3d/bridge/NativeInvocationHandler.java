package com.quill3d.bridge;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * Stands behind a Proxy of a host interface and forwards each call to the native object the
 * handle names. The handle is an id in the module's registry, never an address.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private static final Object[] NO_ARGS = new Object[0];

    private final long handle;
    private final String interfaceName;

    private NativeInvocationHandler(long handle, String interfaceName) {
        this.handle = handle;
        this.interfaceName = interfaceName;
    }

    /** Called by the module: a new object implementing {@code iface} backed by {@code handle}. */
    public static Object newProxy(Class<?> iface, long handle) {
        return Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface},
                new NativeInvocationHandler(handle, iface.getName()));
    }

    /** Called by the module: the handle behind {@code proxy}, or 0 when it is not one of ours. */
    public static long handleOf(Object proxy) {
        if (proxy == null || !Proxy.isProxyClass(proxy.getClass())) return 0;
        InvocationHandler handler = Proxy.getInvocationHandler(proxy);
        return handler instanceof NativeInvocationHandler ? ((NativeInvocationHandler) handler).handle : 0;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "equals": return proxy == args[0];
                case "hashCode": return System.identityHashCode(proxy);
                default: return interfaceName + "@native" + handle;
            }
        }
        Object result = nativeInvoke(handle, method.getName(), args == null ? NO_ARGS : args);
        return coerce(result, method.getReturnType());
    }

    // A primitive return type must never get null (the caller would see a NullPointerException).
    private static Object coerce(Object result, Class<?> type) {
        if (!type.isPrimitive() || type == void.class) {
            return type.isInstance(result) ? result : null;
        }
        if (type == boolean.class) return result instanceof Boolean ? result : Boolean.FALSE;
        Number n = result instanceof Number ? (Number) result : 0;
        if (type == int.class) return n.intValue();
        if (type == long.class) return n.longValue();
        if (type == short.class) return n.shortValue();
        if (type == byte.class) return n.byteValue();
        if (type == float.class) return n.floatValue();
        if (type == double.class) return n.doubleValue();
        return (char) n.intValue();
    }

    private static native Object nativeInvoke(long handle, String method, Object[] args);
}
