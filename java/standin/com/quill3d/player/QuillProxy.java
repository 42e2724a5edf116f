package com.quill3d.player;

import com.quill3d.business.QuillBusiness;
import com.quill3d.standin.Recorder;

/** Test stand-in of the host object that takes the module's command receiver. */
public final class QuillProxy {
    public volatile QuillBusiness impel;

    public void setQuillImpel(QuillBusiness business) {
        impel = business;
        Recorder.record("setQuillImpel");
    }
}
