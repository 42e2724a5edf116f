package com.quill3d.player;

/** Test stand-in of the host's entry class: the module reads its static engine manager. */
public final class QuillPlayerAgent {
    public static EngineMgr quillEngineMgr;

    private QuillPlayerAgent() {}
}
