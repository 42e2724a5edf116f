package com.quill3d.bridge;

/**
 * The module's start-up and frames, for the host's render view (a GLSurfaceView with an OpenGL ES
 * 3.0 context, or any view that keeps a GL context current on one render thread). Call every
 * method on that render thread: it is the module's main thread, where its frames and its model
 * live. Host commands, answers and alert presses keep coming from any thread.
 *
 * <pre>
 * QuillPlayerAgent.quillEngineMgr = engineMgr;      // before the first onSurfaceCreated
 * System.loadLibrary("quill_android");
 * view.setEGLContextClientVersion(3);
 * view.setRenderer(new GLSurfaceView.Renderer() {
 *     public void onSurfaceCreated(GL10 gl, EGLConfig c) { QuillModule.onSurfaceCreated(getFilesDir().getPath()); }
 *     public void onSurfaceChanged(GL10 gl, int w, int h) { QuillModule.onSurfaceChanged(w, h); }
 *     public void onDrawFrame(GL10 gl) { QuillModule.onDrawFrame(); }
 * });
 * // Activity.onPause:   view.queueEvent(QuillModule::onPause); view.onPause();
 * // Activity.onResume:  view.onResume(); view.queueEvent(QuillModule::onResume);
 * // Activity.onDestroy: view.queueEvent(QuillModule::onDestroy);
 * </pre>
 */
public final class QuillModule {
    private QuillModule() {}

    /**
     * The render surface is ready (its GL context current on this thread). The first call builds
     * the module: it reads the host objects from {@code QuillPlayerAgent.quillEngineMgr}, opens the
     * resource archive from its "mainBundlePath", keeps the per-user settings in
     * {@code dataFolder} (the app's files folder) and reports "onQuillAwake". A later call (a new
     * context after the old one was lost) only renews the module's GL objects.
     *
     * @return false when the module could not draw on this context (logged).
     */
    public static native boolean onSurfaceCreated(String dataFolder);

    /** The surface's size in pixels (also the module's screen size). */
    public static native void onSurfaceChanged(int width, int height);

    /** One frame: the host's queued commands and answers, the module's update, drawing. */
    public static native void onDrawFrame();

    /** The app goes to the background ("interaction_time", then "onQuillPause"). */
    public static native void onPause();

    /** The app comes back ("onQuillResume"). */
    public static native void onResume();

    /**
     * The host leaves the module: teardown ("onQuillDestroy"), and the module's GL objects are
     * freed while the context is still current. A later onSurfaceCreated builds the module anew.
     */
    public static native void onDestroy();
}
