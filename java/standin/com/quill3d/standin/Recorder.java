package com.quill3d.standin;

import java.util.ArrayList;
import java.util.List;

/** Every call the stand-in host receives, as "name|arg|arg", in arrival order. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();

    private Recorder() {}

    public static synchronized void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name);
        for (Object arg : args) line.append('|').append(arg);
        calls.add(line.toString());
    }

    public static synchronized String[] calls() { return calls.toArray(new String[0]); }

    public static synchronized void clear() { calls.clear(); }
}
