package com.quill3d.standin;

/** A broken host: its engine manager has no "quillProxy" field. */
public final class NoQuillProxyAgent {
    public static Manager quillEngineMgr = new Manager();

    public static final class Manager {
        public final StandInProxy androidProxy = new StandInProxy();
        public boolean isDarkMode;
        public String mainBundlePath = "";
    }

    private NoQuillProxyAgent() {}
}
