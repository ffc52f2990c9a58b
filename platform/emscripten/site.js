// Runs before the game starts (linked with --pre-js): the player's folder,
// the part of it that the browser's storage keeps filled from there, and
// the site's files that the game reads as files: the face of its text and
// backgr.tga, which whoever serves the site may replace. The paths are
// those of site.h. A file the site does not have is left out, as a missing
// file is on the desktop.
(function () {
    var player = '/home/web_user/dudovado';
    var kept = player + '/kept';
    var files = [['backgr.tga', player + '/backgr.tga'], ['ComicNeue-Bold.otf', '/site/ComicNeue-Bold.otf']];
    // Fetched at once, while the program itself is still on its way.
    var fetched = files.map(function (file) {
        return fetch(file[0]).then(function (response) {
            return response.ok ? response.arrayBuffer() : null;
        }).catch(function (error) {
            console.error('could not fetch ' + file[0] + ':', error);
            return null;
        });
    });
    Module['preRun'] = Module['preRun'] || [];
    Module['preRun'].push(function () {
        FS.mkdirTree(kept);
        FS.mkdirTree('/site');
        FS.mount(IDBFS, {}, kept);
        addRunDependency('kept folder');
        FS.syncfs(true, function (error) {
            if (error) console.error('the puzzle files of earlier visits could not be read:', error);
            removeRunDependency('kept folder');
        });
        addRunDependency('site files');
        Promise.all(fetched).then(function (contents) {
            contents.forEach(function (data, i) {
                if (data) FS.writeFile(files[i][1], new Uint8Array(data));
            });
            removeRunDependency('site files');
        });
    });
})();
