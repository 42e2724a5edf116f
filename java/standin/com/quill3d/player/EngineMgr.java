package com.quill3d.player;

import com.quill3d.standin.Recorder;
import com.quill3d.standin.StandInProxy;

/** Test stand-in of the host's engine manager: the host objects and the lifecycle reports. */
public class EngineMgr {
    public final StandInProxy androidProxy = new StandInProxy();
    private boolean isDarkMode;
    public final QuillProxy quillProxy = new QuillProxy();
    public String mainBundlePath;

    public EngineMgr(boolean darkMode, String bundlePath) {
        isDarkMode = darkMode;
        mainBundlePath = bundlePath;
    }

    public void onQuillAwake() { Recorder.record("onQuillAwake"); }
    public void onQuillStart() { Recorder.record("onQuillStart"); }
    public void onQuillResume() { Recorder.record("onQuillResume"); }
    public void onQuillPause() { Recorder.record("onQuillPause"); }
    public void onQuillDestroy() { Recorder.record("onQuillDestroy"); }
}
